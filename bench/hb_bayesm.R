# bayesm's rhierMnlRwMixture on a study, coded as tallyforge-cli hb codes it (best tasks +1 in the item's
# column, worst tasks -1, the last item the reference, a missing answer drops its task), with its default
# priors, which are hb's. Prints the seconds of the sampling alone, without reading and coding: on the clock and
# of processor time.
#
#     Rscript hb_bayesm.R DESIGN.csv RESPONDENTS.txt ITERATIONS
suppressMessages(library(bayesm))
args <- commandArgs(TRUE)
design <- read.csv(args[1]); answers <- as.matrix(read.table(args[2], sep = ","))
R <- as.integer(args[3]); items <- max(design[, 3:ncol(design)]); p <- items - 1; per_set <- ncol(design) - 2
sets <- max(design$Set)
lgtdata <- vector("list", nrow(answers))
for (r in seq_len(nrow(answers))) {
  rows <- design[design$Version == answers[r, 2], ]
  y <- c(); X <- NULL
  for (s in seq_len(sets)) {
    shown <- as.integer(rows[rows$Set == s, 3:(2 + per_set)])
    coded <- matrix(0, per_set, p)
    for (j in seq_len(per_set)) if (shown[j] <= p) coded[j, shown[j]] <- 1
    for (task in 1:2) {
      a <- answers[r, 2 + 2 * (s - 1) + task]
      if (a == 0) next
      y <- c(y, a); X <- rbind(X, if (task == 1) coded else -coded)
    }
  }
  lgtdata[[r]] <- list(y = y, X = X)
}
t0 <- proc.time()
out <- rhierMnlRwMixture(Data = list(p = per_set, lgtdata = lgtdata), Prior = list(ncomp = 1),
                         Mcmc = list(R = R, keep = 10, nprint = 0))
spent <- proc.time() - t0
cat("sampling seconds:", spent[["elapsed"]], "\n")
cat("sampling processor seconds:", spent[["user.self"]] + spent[["sys.self"]], "\n")
