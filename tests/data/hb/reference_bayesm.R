# Posterior means of the hierarchical Bayes test study by bayesm's rhierMnlRwMixture, with its default priors
# (one normal component: Amu = 0.01, nu = P + 3, V = nu I), which are the sampler's. Run from this folder:
#
#     Rscript reference_bayesm.R
#
# It reads design.csv and respondents.csv itself and codes each set as a best task (the alternatives' item
# columns +1) and a worst task (-1), item 8 being the reference with no column; a missing answer (0) drops
# its task. It writes bayesm_means.csv (each respondent's zero-centred posterior mean utilities) and prints
# the population's figures that the tests hold.
suppressMessages(library(bayesm))
set.seed(7)
items <- 8
p <- items - 1
design <- read.csv("design.csv")
answers <- as.matrix(read.csv("respondents.csv", header = FALSE))
per_set <- 4
sets <- 12
lgtdata <- vector("list", nrow(answers))
for (r in seq_len(nrow(answers))) {
    version <- answers[r, 2]
    rows <- design[design$Version == version, ]
    y <- c()
    X <- NULL
    for (s in seq_len(sets)) {
        shown <- as.integer(rows[rows$Set == s, 3:(2 + per_set)])
        coded <- matrix(0, per_set, p)
        for (j in seq_len(per_set)) if (shown[j] <= p) coded[j, shown[j]] <- 1
        for (task in 1:2) {
            answer <- answers[r, 2 + 2 * (s - 1) + task]
            if (answer == 0) next
            y <- c(y, answer)
            X <- rbind(X, if (task == 1) coded else -coded)
        }
    }
    lgtdata[[r]] <- list(y = y, X = X)
}
draws <- as.integer(Sys.getenv("HB_R", "40000"))
keep <- 10
out <- rhierMnlRwMixture(Data = list(p = per_set, lgtdata = lgtdata), Prior = list(ncomp = 1),
                         Mcmc = list(R = draws, keep = keep, nprint = 0))
kept <- (draws / keep / 2 + 1):(draws / keep)
centre <- function(b) { u <- c(b, 0); u - mean(u) }
means <- t(sapply(seq_len(nrow(answers)), function(i) centre(rowMeans(out$betadraw[i, , kept]))))
write.csv(data.frame(respondent = answers[, 1], means), "bayesm_means.csv", row.names = FALSE)
mu <- t(sapply(kept, function(k) centre(out$nmix$compdraw[[k]][[1]]$mu)))
sigma <- sapply(kept, function(k) { ri <- out$nmix$compdraw[[k]][[1]]$rooti; diag(solve(ri %*% t(ri))) })
# Monte Carlo error of the population mean by batch means (20 batches of the kept draws).
batch <- rep(1:20, each = length(kept) / 20)
se <- apply(mu, 2, function(x) sd(tapply(x, batch, mean)) / sqrt(20))
cat("population mean:", sprintf("%.4f", colMeans(mu)), "\n")
cat("its Monte Carlo error:", sprintf("%.4f", se), "\n")
cat("population variances:", sprintf("%.4f", rowMeans(sigma)), "\n")
cat("variances' Monte Carlo error:", sprintf("%.4f", apply(sigma, 1, function(x) sd(tapply(x, batch, mean)) / sqrt(20))), "\n")
