# Independent intervals, covariance, robust and weighted fits, segments and per-respondent counts of a
# best-worst study, for the expected numbers of the scores tests. Like reference_fit.R it reads the files
# itself and builds its own long data, so no code of Tallyforge is involved; run by hand (Debian:
# r-base-core, r-cran-survival):
#
#   Rscript reference_extras.R DESIGN_V1 ANSWERS SEGMENTS WEIGHTS
#
# ANSWERS has positions, best and worst; SEGMENTS and WEIGHTS are CSV files respondent,segment and
# respondent,weight with a header line. Item N, the last, is the reference.
suppressMessages(library(survival))
args <- commandArgs(trailingOnly = TRUE)
design <- scan(args[1], quiet = TRUE)
answers <- read.csv(args[2], header = FALSE)
segments <- read.csv(args[3], encoding = "UTF-8")
weights <- read.csv(args[4], fileEncoding = "UTF-8-BOM")
options(digits = 15)

versions <- list()
at <- 1
nItems <- 0
while (at <= length(design)) {
    v <- design[at]; s <- design[at + 1]; k <- design[at + 2]; nItems <- max(nItems, design[at + 3])
    versions[[as.character(v)]] <- matrix(design[(at + 5):(at + 4 + s * k)], nrow = s, byrow = TRUE)
    at <- at + 5 + s * k
}

rows <- list()
stratum <- 0
bw <- matrix(0, nrow = nrow(answers), ncol = nItems)
weightedBest <- weightedWorst <- numeric(nItems)
for (r in seq_len(nrow(answers))) {
    sets <- versions[[as.character(answers[r, 2])]]
    a <- as.integer(answers[r, -(1:2)])
    for (s in seq_len(nrow(sets))) {
        items <- sets[s, ]
        for (t in 1:2) {
            p <- a[(s - 1) * 2 + t]
            if (p == 0) next
            sign <- if (t == 1) 1 else -1
            bw[r, items[p]] <- bw[r, items[p]] + sign
            w <- weights$weight[weights$respondent == answers[r, 1]]
            if (t == 1) weightedBest[items[p]] <- weightedBest[items[p]] + w
            else weightedWorst[items[p]] <- weightedWorst[items[p]] + w
            stratum <- stratum + 1
            x <- matrix(0, nrow = length(items), ncol = nItems - 1)
            for (j in seq_along(items)) if (items[j] < nItems) x[j, items[j]] <- sign
            rows[[length(rows) + 1]] <- data.frame(stratum = stratum, respondent = answers[r, 1],
                                                   chosen = as.integer(seq_along(items) == p), x)
        }
    }
}
long <- do.call(rbind, rows)
long$segment <- segments$segment[match(long$respondent, segments$respondent)]
long$w <- weights$weight[match(long$respondent, weights$respondent)]
cols <- grep("^X", names(long), value = TRUE)
K <- length(versions[[1]][1, ])
control <- coxph.control(eps = 1e-14, toler.chol = 1e-15, iter.max = 100)

# The probability scale from free estimates b (the reference at 0) and its gradient by central differences.
scale <- function(b) { z <- c(b, 0) - mean(c(b, 0)); s <- exp(z) / (exp(z) + K - 1); 100 * s / sum(s) }
gradient <- function(b) sapply(seq_along(b), function(i) {
    h <- 1e-6; up <- b; down <- b; up[i] <- up[i] + h; down[i] <- down[i] - h
    (scale(up) - scale(down)) / (2 * h)
})
report <- function(name, m, v) {
    b <- coef(m)
    g <- gradient(b)
    cat("##", name, "\n")
    print(cbind(estimate = b, se = sqrt(diag(v)), low = b - qnorm(0.975) * sqrt(diag(v)),
                high = b + qnorm(0.975) * sqrt(diag(v))))
    ps <- scale(b)
    pse <- sqrt(diag(g %*% v %*% t(g)))
    print(cbind(probabilityScale = ps, low = ps - qnorm(0.975) * pse, high = ps + qnorm(0.975) * pse))
    cat("loglik", format(m$loglik, digits = 15), "\n")
}
f <- as.formula(paste("chosen ~", paste(cols, collapse = " + "), "+ strata(stratum)"))
fc <- as.formula(paste("chosen ~", paste(cols, collapse = " + "), "+ strata(stratum) + cluster(respondent)"))

plain <- clogit(f, data = long, method = "breslow", control = control)
report("plain", plain, vcov(plain))
cat("covariance rows 1 and 2:\n"); print(vcov(plain)[1:2, ])
robust <- clogit(fc, data = long, method = "breslow", control = control)
report("robust", robust, vcov(robust))
cat("robust over plain standard errors:", mean(sqrt(diag(vcov(robust))) / sqrt(diag(vcov(plain)))), "\n")
weighted <- clogit(fc, data = long, weights = w, method = "breslow", control = control)
report("weighted, robust", weighted, vcov(weighted))
# coxph weighs each alternative in the denominator too; every alternative of a task has the respondent's
# weight w, which adds w log w per task to the log-likelihood. Without it, the weighted conditional logit's:
events <- long[long$chosen == 1, ]
cat("weighted loglik without w log w", format(weighted$loglik + sum(events$w * log(events$w)), digits = 15), "\n")
cat("weighted best", format(weightedBest, digits = 15), "\nweighted worst", format(weightedWorst, digits = 15), "\n")

total <- 0
for (name in unique(segments$segment[match(answers[, 1], segments$respondent)])) {
    part <- clogit(f, data = long[long$segment == name, ], method = "breslow", control = control)
    report(paste("segment", name), part, vcov(part))
    total <- total + part$loglik[2]
}
chi <- 2 * (total - plain$loglik[2])
df <- (length(unique(segments$segment)) - 1) * (nItems - 1)
cat("segment test: chiSquare", format(chi, digits = 15), "df", df, "p", format(pchisq(chi, df, lower.tail = FALSE), digits = 15), "\n")
cat("per respondent, first two and last rows:\n")
print(cbind(answers[c(1, 2, nrow(answers)), 1:2], bw[c(1, 2, nrow(answers)), ]))
