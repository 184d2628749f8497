# Independent counts and conditional-logit fit of a best-worst study, for the expected numbers of the
# scores tests. It reads the design and the answers itself and builds its own long data, so that no code of
# Tallyforge is involved; run by hand (Debian: r-base-core, r-cran-survival):
#
#   Rscript reference_fit.R DESIGN_V1 ANSWERS best-worst|best-only [SET_ASIDE_ITEM ...]
#
# DESIGN_V1 is a version-1 design file; ANSWERS has positions (1..K), comma-separated. Item N, the last, is
# the reference. A SET_ASIDE_ITEM whose estimate runs to minus infinity is removed as its limit removes it:
# its alternatives leave the best tasks, and the worst tasks it was picked in are dropped.
suppressMessages(library(survival))
args <- commandArgs(trailingOnly = TRUE)
design <- scan(args[1], quiet = TRUE)
answers <- read.csv(args[2], header = FALSE)
bestWorst <- args[3] == "best-worst"
setAside <- as.integer(args[-(1:3)])

versions <- list()
at <- 1
nItems <- 0
while (at <= length(design)) {
    v <- design[at]; s <- design[at + 1]; k <- design[at + 2]; nItems <- max(nItems, design[at + 3])
    versions[[as.character(v)]] <- matrix(design[(at + 5):(at + 4 + s * k)], nrow = s, byrow = TRUE)
    at <- at + 5 + s * k
}

rows <- list()
shown <- best <- worst <- numeric(nItems)
stratum <- 0
for (r in seq_len(nrow(answers))) {
    sets <- versions[[as.character(answers[r, 2])]]
    a <- as.integer(answers[r, -(1:2)])
    perSet <- if (bestWorst) 2 else 1
    for (s in seq_len(nrow(sets))) {
        items <- sets[s, ]
        picks <- a[(s - 1) * perSet + seq_len(perSet)]
        if (all(picks == 0)) next
        shown[items] <- shown[items] + 1
        for (t in seq_len(perSet)) {
            p <- picks[t]
            if (p == 0) next
            sign <- if (t == 1) 1 else -1
            if (t == 1) best[items[p]] <- best[items[p]] + 1 else worst[items[p]] <- worst[items[p]] + 1
            keep <- rep(TRUE, length(items))
            if (length(setAside) > 0) {
                if (sign < 0 && items[p] %in% setAside) next
                if (sign > 0) keep <- !(items %in% setAside)
            }
            stratum <- stratum + 1
            x <- matrix(0, nrow = length(items), ncol = nItems - 1)
            for (j in seq_along(items)) if (items[j] < nItems) x[j, items[j]] <- sign
            d <- data.frame(stratum = stratum, chosen = as.integer(seq_along(items) == p), x)
            rows[[length(rows) + 1]] <- d[keep, ]
        }
    }
}
long <- do.call(rbind, rows)
cols <- setdiff(grep("^X", names(long), value = TRUE), paste0("X", setAside))
cat("items", seq_len(nItems), "\n")
cat("shown", shown, "\nbest", best, "\nworst", worst, "\n")
options(digits = 15)
if (nItems > 1) {
    f <- as.formula(paste("chosen ~", paste(cols, collapse = " + "), "+ strata(stratum)"))
    m <- clogit(f, data = long, method = "breslow", control = coxph.control(eps = 1e-14, toler.chol = 1e-15, iter.max = 100))
    print(cbind(estimate = coef(m), se = sqrt(diag(vcov(m)))))
    cat("loglik", format(m$loglik, digits = 15), "\n")
}
cat("tasks", stratum, "\n")
