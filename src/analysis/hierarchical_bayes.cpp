#include "analysis/hierarchical_bayes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>

#include "analysis/dense_matrix.h"
#include "base/errors.h"
#include "base/failure.h"
#include "base/messages.h"
#include "base/xoshiro.h"
#include "convert/task_coding.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

// Respondents are summed for the population step in blocks of this many, block by block in file order,
// whichever thread did a block: the sums, and so the draws, are the same for every number of threads.
constexpr std::size_t kBlock = 64;
// The acceptance rate the proposal scale is steered to during the burn-in.
constexpr double kTargetAcceptance = 0.3;

// The draws of the sampler, each respondent with a stream of its own.
class Random {
public:
    Random() = default;
    Random(std::uint64_t seed, std::uint64_t stream)
        : bits(seed ^ (stream * 0xD1B54A32D192ED03ULL + 0x8CB92BA72F3D8DD7ULL)) {}

    std::uint64_t Next() { return bits.Next(); }
    // In [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // In (0, 1).
    double OpenUniform() { return (static_cast<double>(Next() >> 12) + 0.5) * 0x1.0p-52; }

    // Two independent standard normal draws by Marsaglia's polar method: only a logarithm and a square root,
    // so no standard library's distribution decides the numbers.
    std::pair<double, double> NormalPair() {
        while (true) {
            const double u = 2 * Uniform() - 1;
            const double v = 2 * Uniform() - 1;
            const double s = u * u + v * v;
            if (s > 0 && s < 1) {
                const double f = std::sqrt(-2 * std::log(s) / s);
                return {u * f, v * f};
            }
        }
    }
    void Normals(double* out, std::size_t n) {
        std::size_t k = 0;
        for (; k + 1 < n; k += 2) {
            const auto [a, b] = NormalPair();
            out[k] = a;
            out[k + 1] = b;
        }
        if (k < n) {
            out[k] = NormalPair().first;
        }
    }
    double Normal() { return NormalPair().first; }

    // Gamma(shape, 1) for shape >= 1 by Marsaglia and Tsang's method.
    double Gamma(double shape) {
        const double d = shape - 1.0 / 3;
        const double c = 1 / std::sqrt(9 * d);
        while (true) {
            double x = 0;
            double v = 0;
            do {
                x = Normal();
                v = 1 + c * x;
            } while (v <= 0);
            v = v * v * v;
            const double u = OpenUniform();
            if (u < 1 - 0.0331 * x * x * x * x || std::log(u) < 0.5 * x * x + d * (1 - v + std::log(v))) {
                return d * v;
            }
        }
    }

private:
    Xoshiro256 bits;
};

// Small dense matrices, row by row.
using Matrix = std::vector<double>;

// The lower Cholesky factor of a, its upper triangle zero; false when a is not positive definite.
bool CholeskyFactor(const Matrix& a, std::size_t p, Matrix& l) {
    l = a;
    if (!Cholesky(l, p)) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < p; ++i) {
        std::fill(l.begin() + static_cast<std::ptrdiff_t>(i * p + i + 1),
                  l.begin() + static_cast<std::ptrdiff_t>((i + 1) * p), 0.0);
    }
    return true;
}

// The inverse of a symmetric positive definite matrix from its lower Cholesky factor.
Matrix InverseFromCholesky(const Matrix& l, std::size_t p) {
    // Linv, lower, then a^-1 = Linv' Linv.
    Matrix linv(p * p, 0.0);
    for (std::size_t j = 0; j < p; ++j) {
        linv[j * p + j] = 1 / l[j * p + j];
        for (std::size_t i = j + 1; i < p; ++i) {
            double s = 0;
            for (std::size_t k = j; k < i; ++k) {
                s -= l[i * p + k] * linv[k * p + j];
            }
            linv[i * p + j] = s / l[i * p + i];
        }
    }
    Matrix inverse(p * p, 0.0);
    for (std::size_t i = 0; i < p; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            double s = 0;
            for (std::size_t k = i; k < p; ++k) {
                s += linv[k * p + i] * linv[k * p + j];
            }
            inverse[i * p + j] = inverse[j * p + i] = s;
        }
    }
    return inverse;
}

// Each version's tasks as the sampler reads them: per task its alternatives as places in a respondent's
// table of exp(beta) (0 for the reference, 1..P the items) followed by exp(-beta) (P + 1 onwards), so a best
// and a worst task are the same sum of look-ups.
struct VersionTasks {
    bool built = false;
    std::vector<std::uint32_t> start;  // per task, its first alternative; one more at the end
    std::vector<std::uint16_t> place;
};

// The tasks of every respondent: its version's layout and the position (from 1, 0 for none) chosen per task.
struct StudyTasks {
    std::size_t parameters = 0;
    std::vector<VersionTasks> versions;
    std::vector<std::int32_t> versionOf;
    std::vector<std::size_t> firstChoice;  // per respondent, its first task's place in chosen; one more at the end
    std::vector<std::uint16_t> chosen;
    std::vector<std::int32_t> tasksWithChoice;
    double alternativesPerTask = 0;
};

StudyTasks CodeTasks(const Study& study, const TaskCoding& coding, std::size_t parameters) {
    StudyTasks tasks;
    tasks.parameters = parameters;
    tasks.versions.resize(static_cast<std::size_t>(study.design.GetVersionCount()));
    const auto count = static_cast<std::size_t>(study.respondents.GetCount());
    tasks.versionOf.reserve(count);
    tasks.firstChoice.reserve(count + 1);
    tasks.tasksWithChoice.reserve(count);
    const auto columns = static_cast<std::int64_t>(parameters);
    double alternatives = 0;
    double withChoice = 0;
    ForEachRespondent(study, coding, [&](const CodedRespondent& respondent) {
        VersionTasks& version = tasks.versions[static_cast<std::size_t>(respondent.versionIndex)];
        const bool build = !version.built;
        version.built = true;
        tasks.versionOf.push_back(respondent.versionIndex);
        tasks.firstChoice.push_back(tasks.chosen.size());
        std::int32_t answered = 0;
        coding.ForEachTask(respondent, [&](const CodedTask& task) {
            if (build) {
                version.start.push_back(static_cast<std::uint32_t>(version.place.size()));
                for (std::int32_t j = 0; j < task.Alternatives(); ++j) {
                    const auto column = static_cast<std::size_t>(ItemColumn(task.items->ItemAt(j), columns));
                    version.place.push_back(
                        static_cast<std::uint16_t>(task.kind == TaskKind::Best ? column : parameters + 1 + column));
                }
            }
            const std::int32_t chosen = task.Chosen();
            tasks.chosen.push_back(static_cast<std::uint16_t>(chosen));
            if (chosen != 0) {
                ++answered;
                alternatives += task.Alternatives();
                withChoice += 1;
            }
        });
        if (build) {
            version.start.push_back(static_cast<std::uint32_t>(version.place.size()));
        }
        tasks.tasksWithChoice.push_back(answered);
    });
    tasks.firstChoice.push_back(tasks.chosen.size());
    tasks.alternativesPerTask = withChoice > 0 ? alternatives / withChoice : 0;
    return tasks;
}

// A respondent's log-likelihood at beta, with table as scratch (2 (P + 1) values). Ratios are multiplied and
// their logarithm taken only when the product grows small, which saves a logarithm per task.
double LogLikelihood(const StudyTasks& tasks, std::size_t respondent, const double* beta, double* table) {
    const std::size_t p = tasks.parameters;
    table[0] = 1;
    table[p + 1] = 1;
    for (std::size_t k = 0; k < p; ++k) {
        const double e = std::exp(beta[k]);
        table[k + 1] = e;
        table[p + 2 + k] = 1 / e;
    }
    const VersionTasks& version = tasks.versions[static_cast<std::size_t>(tasks.versionOf[respondent])];
    const std::uint16_t* chosen = tasks.chosen.data() + tasks.firstChoice[respondent];
    const std::size_t count = tasks.firstChoice[respondent + 1] - tasks.firstChoice[respondent];
    double logLikelihood = 0;
    double product = 1;
    for (std::size_t t = 0; t < count; ++t) {
        if (chosen[t] == 0) {
            continue;
        }
        const std::uint16_t* place = version.place.data() + version.start[t];
        const std::uint32_t alternatives = version.start[t + 1] - version.start[t];
        double sum = 0;
        for (std::uint32_t j = 0; j < alternatives; ++j) {
            sum += table[place[j]];
        }
        product *= table[place[chosen[t] - 1]] / sum;
        if (product < 1e-200) {
            logLikelihood += std::log(product);
            product = 1;
        }
    }
    return logLikelihood + std::log(product);
}

// What one block of respondents adds to an iteration.
struct BlockSums {
    std::vector<double> sum;    // of beta
    std::vector<double> outer;  // of beta beta', upper triangle
    double acceptance = 0;      // accepted proposals
    double rlh = 0;             // of exp(ll / tasks) over the respondents with a choice
};

class Sampler {
public:
    Sampler(const StudyTasks& studyTasks, const HbSettings& options)
        : tasks(studyTasks),
          settings(options),
          p(studyTasks.parameters),
          n(studyTasks.versionOf.size()),
          beta(n * p, 0.0),
          betaSum(n * p, 0.0),
          logLikelihood(n, 0.0),
          scale(n, 2.38 / std::sqrt(static_cast<double>(studyTasks.parameters))),
          random(n),
          blocks((n + kBlock - 1) / kBlock),
          mu(p, 0.0),
          sigma(p * p, 0.0),
          root(p * p, 0.0),
          population(settings.seed, 0) {
        for (std::size_t i = 0; i < n; ++i) {
            random[i] = Random(settings.seed, i + 1);
        }
        for (std::size_t k = 0; k < p; ++k) {
            sigma[k * p + k] = 1;
            root[k * p + k] = 1;
        }
        for (BlockSums& block : blocks) {
            block.sum.assign(p, 0.0);
            block.outer.assign(p * p, 0.0);
        }
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<double> table(2 * (p + 1));
            logLikelihood[i] = LogLikelihood(tasks, i, &beta[i * p], table.data());
        }
    }

    HbResult Run();

private:
    void RespondentSteps(std::size_t block, std::int64_t iteration, bool keep, std::vector<double>& scratch);
    void PopulationStep();
    void RunIteration(std::int64_t iteration, bool keep);

    const StudyTasks& tasks;
    const HbSettings& settings;
    std::size_t p;
    std::size_t n;
    std::vector<double> beta;
    std::vector<double> betaSum;
    std::vector<double> logLikelihood;
    std::vector<double> scale;
    std::vector<Random> random;
    std::vector<BlockSums> blocks;
    Matrix mu;
    Matrix sigma;
    Matrix root;  // lower Cholesky factor of sigma
    Random population;
    // The iteration's totals over every block.
    double accepted = 0;
    double rlhSum = 0;
    // The work of the current iteration for the threads.
    std::atomic<std::size_t> nextBlock{0};
    std::int64_t currentIteration = 0;
    bool currentKeep = false;
};

void Sampler::RespondentSteps(std::size_t b, std::int64_t iteration, bool keep, std::vector<double>& scratch) {
    // The block's respondents side by side, one row per item, so that the triangular products run along
    // the respondents: long independent updates that vectorize, not short chains of additions.
    double* d = scratch.data();            // L^-1 (beta - mu)
    double* z = d + p * kBlock;            // s z, with z standard normal
    double* step = z + p * kBlock;         // s L z
    double* proposal = step + p * kBlock;  // beta'
    double* table = proposal + p;          // 2 (p + 1)
    BlockSums& block = blocks[b];
    block.acceptance = 0;
    block.rlh = 0;
    const std::size_t first = b * kBlock;
    const std::size_t m = std::min(n, first + kBlock) - first;
    const bool adapting = iteration < settings.burnIn;
    // A gain that falls with the iterations, so the scale settles.
    const double gain = adapting ? 1 / std::pow(static_cast<double>(iteration) + 1, 0.6) : 0;
    for (std::size_t i = 0; i < m; ++i) {
        const double* current = &beta[(first + i) * p];
        for (std::size_t r = 0; r < p; ++r) {
            d[r * kBlock + i] = current[r] - mu[r];
        }
        random[first + i].Normals(proposal, p);
        for (std::size_t r = 0; r < p; ++r) {
            z[r * kBlock + i] = scale[first + i] * proposal[r];
        }
    }
    // d = L^-1 (beta - mu): the prior's quadratic form of beta is |d|^2, and that of the proposal
    // beta + s L z is |d + s z|^2.
    for (std::size_t k = 0; k < p; ++k) {
        double* dk = d + k * kBlock;
        const double inverse = 1 / root[k * p + k];
        for (std::size_t i = 0; i < m; ++i) {
            dk[i] *= inverse;
        }
        for (std::size_t r = k + 1; r < p; ++r) {
            const double l = root[r * p + k];
            double* dr = d + r * kBlock;
            for (std::size_t i = 0; i < m; ++i) {
                dr[i] -= l * dk[i];
            }
        }
    }
    for (std::size_t r = 0; r < p; ++r) {
        double* sr = step + r * kBlock;
        std::fill(sr, sr + m, 0.0);
        for (std::size_t k = 0; k <= r; ++k) {
            const double l = root[r * p + k];
            const double* zk = z + k * kBlock;
            for (std::size_t i = 0; i < m; ++i) {
                sr[i] += l * zk[i];
            }
        }
    }
    for (std::size_t j = 0; j < m; ++j) {
        const std::size_t i = first + j;
        double* current = &beta[i * p];
        Random& rng = random[i];
        const double s = scale[i];
        double priorNow = 0;
        double priorThen = 0;
        for (std::size_t r = 0; r < p; ++r) {
            const double now = d[r * kBlock + j];
            const double then = now + z[r * kBlock + j];
            proposal[r] = current[r] + step[r * kBlock + j];
            priorNow += now * now;
            priorThen += then * then;
        }
        const double proposed = LogLikelihood(tasks, i, proposal, table);
        const double logRatio = proposed - logLikelihood[i] - 0.5 * (priorThen - priorNow);
        const double u = rng.OpenUniform();
        const bool accept = std::isfinite(proposed) && std::log(u) < logRatio;
        if (accept) {
            std::copy(proposal, proposal + p, current);
            logLikelihood[i] = proposed;
            block.acceptance += 1;
        }
        if (adapting) {
            const double probability = std::isfinite(proposed) ? std::exp(std::min(0.0, logRatio)) : 0.0;
            scale[i] = s * std::exp(gain * (probability - kTargetAcceptance));
        }
        if (const std::int32_t count = tasks.tasksWithChoice[i]; count > 0) {
            block.rlh += std::exp(logLikelihood[i] / count);
        }
        if (keep) {
            double* sum = &betaSum[i * p];
            for (std::size_t r = 0; r < p; ++r) {
                sum[r] += current[r];
            }
        }
        for (std::size_t r = 0; r < p; ++r) {
            d[r * kBlock + j] = current[r];
        }
    }
    // The block's sums for the population step, along the respondents again, in four running sums each.
    for (std::size_t r = 0; r < p; ++r) {
        const double* x = d + r * kBlock;
        for (std::size_t k = r; k < p; ++k) {
            const double* y = d + k * kBlock;
            double s[4] = {0, 0, 0, 0};
            std::size_t i = 0;
            for (; i + 4 <= m; i += 4) {
                s[0] += x[i] * y[i];
                s[1] += x[i + 1] * y[i + 1];
                s[2] += x[i + 2] * y[i + 2];
                s[3] += x[i + 3] * y[i + 3];
            }
            for (; i < m; ++i) {
                s[0] += x[i] * y[i];
            }
            block.outer[r * p + k] = (s[0] + s[1]) + (s[2] + s[3]);
        }
        double total = 0;
        for (std::size_t i = 0; i < m; ++i) {
            total += x[i];
        }
        block.sum[r] = total;
    }
}

// Gibbs: Sigma | beta ~ IW(nu + n, V + S) and mu | Sigma, beta ~ N(b, Sigma / (n + a)), with
// b = sum(beta) / (n + a) and S = sum((beta - b)(beta - b)') + a b b' = sum(beta beta') - (n + a) b b'.
void Sampler::PopulationStep() {
    std::vector<double> sum(p, 0.0);
    Matrix outer(p * p, 0.0);
    accepted = 0;
    rlhSum = 0;
    for (const BlockSums& block : blocks) {
        for (std::size_t r = 0; r < p; ++r) {
            sum[r] += block.sum[r];
            for (std::size_t k = r; k < p; ++k) {
                outer[r * p + k] += block.outer[r * p + k];
            }
        }
        accepted += block.acceptance;
        rlhSum += block.rlh;
    }
    const double a = settings.priorMeanPrecision;
    const double weight = static_cast<double>(n) + a;
    const double nu = static_cast<double>(p) + settings.priorDf;
    std::vector<double> b(p);
    for (std::size_t r = 0; r < p; ++r) {
        b[r] = sum[r] / weight;
    }
    Matrix scatter(p * p);
    for (std::size_t r = 0; r < p; ++r) {
        for (std::size_t k = r; k < p; ++k) {
            const double v = outer[r * p + k] - weight * b[r] * b[k] + (r == k ? nu * settings.priorVariance : 0.0);
            scatter[r * p + k] = scatter[k * p + r] = v;
        }
    }
    // Sigma = W^-1 with W ~ Wishart(nu + n, scatter^-1) by Bartlett's decomposition: W = (C A)(C A)' with C
    // the Cholesky factor of scatter^-1, A lower triangular with chi-square roots on its diagonal.
    Matrix factor;
    if (!CholeskyFactor(scatter, p, factor)) {
        return;  // cannot happen with V positive definite; keep the last draw
    }
    const Matrix scatterInverse = InverseFromCholesky(factor, p);
    Matrix c;
    CholeskyFactor(scatterInverse, p, c);
    const double df = nu + static_cast<double>(n);
    Matrix bartlett(p * p, 0.0);
    for (std::size_t r = 0; r < p; ++r) {
        bartlett[r * p + r] = std::sqrt(2 * population.Gamma((df - static_cast<double>(r)) / 2));
        for (std::size_t k = 0; k < r; ++k) {
            bartlett[r * p + k] = population.Normal();
        }
    }
    Matrix t(p * p, 0.0);  // C A, lower triangular
    for (std::size_t r = 0; r < p; ++r) {
        for (std::size_t k = 0; k <= r; ++k) {
            double s = 0;
            for (std::size_t m = k; m <= r; ++m) {
                s += c[r * p + m] * bartlett[m * p + k];
            }
            t[r * p + k] = s;
        }
    }
    Matrix wishart(p * p, 0.0);
    for (std::size_t r = 0; r < p; ++r) {
        for (std::size_t k = 0; k <= r; ++k) {
            double s = 0;
            for (std::size_t m = 0; m <= k; ++m) {
                s += t[r * p + m] * t[k * p + m];
            }
            wishart[r * p + k] = wishart[k * p + r] = s;
        }
    }
    Matrix wishartRoot;
    if (!CholeskyFactor(wishart, p, wishartRoot)) {
        return;
    }
    Matrix drawn = InverseFromCholesky(wishartRoot, p);
    Matrix drawnRoot;
    if (!CholeskyFactor(drawn, p, drawnRoot)) {
        return;
    }
    sigma = std::move(drawn);
    root = std::move(drawnRoot);
    std::vector<double> z(p);
    population.Normals(z.data(), p);
    const double spread = 1 / std::sqrt(weight);
    for (std::size_t r = 0; r < p; ++r) {
        double s = 0;
        for (std::size_t k = 0; k <= r; ++k) {
            s += root[r * p + k] * z[k];
        }
        mu[r] = b[r] + spread * s;
    }
}

// The split R-hat of one quantity from its sums over the two halves of the kept draws.
struct HalfSums {
    double count[2] = {};
    double sum[2] = {};
    double squares[2] = {};
};

double SplitRhat(const HalfSums& h) {
    const double m = std::min(h.count[0], h.count[1]);
    if (m < 2) {
        return std::nan("");
    }
    double within = 0;
    double means[2];
    for (int k = 0; k < 2; ++k) {
        means[k] = h.sum[k] / h.count[k];
        within += (h.squares[k] - h.count[k] * means[k] * means[k]) / (h.count[k] - 1) / 2;
    }
    const double grand = (means[0] + means[1]) / 2;
    const double between = m * ((means[0] - grand) * (means[0] - grand) + (means[1] - grand) * (means[1] - grand));
    if (!(within > 0)) {
        return 1;
    }
    const double pooled = (m - 1) / m * within + between / m;
    return std::sqrt(pooled / within);
}

std::vector<double> ZeroCentred(const double* beta, std::size_t p) {
    std::vector<double> u(p + 1, 0.0);
    double sum = 0;
    for (std::size_t k = 0; k < p; ++k) {
        u[k] = beta[k];
        sum += beta[k];
    }
    const double mean = sum / static_cast<double>(p + 1);
    for (double& x : u) {
        x -= mean;
    }
    return u;
}

// Threads that meet before any goes on, again and again: on a mutex and a condition variable, since the standard
// library's barrier, which waits on atomics, left the Windows build's threads waiting for ever under Wine.
class Meeting {
public:
    explicit Meeting(int threads) : parties(threads) {}

    void ArriveAndWait() {
        std::unique_lock lock(mutex);
        const std::uint64_t round = rounds;
        if (++arrived == parties) {
            arrived = 0;
            ++rounds;
            lock.unlock();
            everyone.notify_all();
            return;
        }
        everyone.wait(lock, [&] { return rounds != round; });
    }

private:
    std::mutex mutex;
    std::condition_variable everyone;
    int parties;
    int arrived = 0;
    std::uint64_t rounds = 0;
};

HbResult Sampler::Run() {
    const std::int64_t total = settings.burnIn + settings.iterations;
    // Threads meet twice per iteration; each must have enough respondents to be worth the wait.
    const auto most = static_cast<int>(std::max<std::size_t>(
        1, std::min(blocks.size(),
                    n / static_cast<std::size_t>(std::max<std::int64_t>(settings.respondentsPerThread, 1)))));
    const int threads = std::max(1, std::min(settings.threads, most));
    std::vector<std::vector<double>> scratch(static_cast<std::size_t>(threads),
                                             std::vector<double>(3 * p * kBlock + 3 * p + 2));
    // The threads meet twice per iteration: once the population step has drawn, and once every block is done.
    std::atomic<bool> stop{false};
    Meeting meet(threads);
    const auto work = [&](std::size_t worker) {
        for (std::size_t b = nextBlock.fetch_add(1); b < blocks.size(); b = nextBlock.fetch_add(1)) {
            RespondentSteps(b, currentIteration, currentKeep, scratch[worker]);
        }
    };
    std::vector<std::thread> helpers;
    // Ends the helpers, which wait at the start of an iteration, also when a callback throws.
    struct Helpers {
        std::vector<std::thread>& threads;
        std::atomic<bool>& stop;
        Meeting& meet;
        ~Helpers() {
            if (!threads.empty()) {
                stop.store(true);
                meet.ArriveAndWait();
                for (std::thread& helper : threads) {
                    helper.join();
                }
            }
        }
    } ending{helpers, stop, meet};
    for (int w = 1; w < threads; ++w) {
        helpers.emplace_back([&, w] {
            while (true) {
                meet.ArriveAndWait();
                if (stop.load()) {
                    return;
                }
                work(static_cast<std::size_t>(w));
                meet.ArriveAndWait();
            }
        });
    }
    HbResult result;
    std::vector<double> muSum(p, 0.0);
    Matrix sigmaSum(p * p, 0.0);
    std::vector<HalfSums> halves(p);
    const std::int64_t stride = std::max<std::int64_t>(1, (total + kHbTracePoints - 1) / kHbTracePoints);
    double keptAccepted = 0;
    double intervalAccepted = 0;
    std::int64_t intervalIterations = 0;
    const std::int64_t withChoice =
        std::count_if(tasks.tasksWithChoice.begin(), tasks.tasksWithChoice.end(), [](std::int32_t t) { return t > 0; });
    std::vector<double> drawn;
    for (std::int64_t iteration = 0; iteration < total; ++iteration) {
        StopIfCancelled(settings.cancelRequested);  // the helpers wait at the start of the iteration: ending stops them
        const bool keep = iteration >= settings.burnIn;
        currentIteration = iteration;
        currentKeep = keep;
        nextBlock.store(0);
        if (threads > 1) {
            meet.ArriveAndWait();
        }
        work(0);
        if (threads > 1) {
            meet.ArriveAndWait();
        }
        PopulationStep();
        const double meanRlh = withChoice > 0 ? rlhSum / static_cast<double>(withChoice) : 0;
        intervalAccepted += accepted;
        ++intervalIterations;
        if (keep) {
            keptAccepted += accepted;
            const std::int64_t k = iteration - settings.burnIn;
            const int half = 2 * k < settings.iterations ? 0 : 1;
            for (std::size_t r = 0; r < p; ++r) {
                muSum[r] += mu[r];
                halves[r].count[half] += 1;
                halves[r].sum[half] += mu[r];
                halves[r].squares[half] += mu[r] * mu[r];
            }
            for (std::size_t r = 0; r < p * p; ++r) {
                sigmaSum[r] += sigma[r];
            }
            if (settings.draws && (k + 1) % settings.drawsEvery == 0) {
                drawn.resize(n * (p + 1));
                for (std::size_t i = 0; i < n; ++i) {
                    const std::vector<double> u = ZeroCentred(&beta[i * p], p);
                    std::copy(u.begin(), u.end(), drawn.begin() + static_cast<std::ptrdiff_t>(i * (p + 1)));
                }
                settings.draws(k + 1, drawn);
            }
        }
        if (iteration % stride == 0 || iteration + 1 == total) {
            result.traceIteration.push_back(iteration + 1);
            result.rlhTrace.push_back(meanRlh);
            const std::vector<double> u = ZeroCentred(mu.data(), p);
            result.meanTrace.insert(result.meanTrace.end(), u.begin(), u.end());
        }
        if (settings.progress && ((iteration + 1) % settings.progressEvery == 0 || iteration + 1 == total)) {
            HbProgress progress;
            progress.iteration = iteration + 1;
            progress.total = total;
            progress.acceptance = intervalAccepted / (static_cast<double>(n) * static_cast<double>(intervalIterations));
            progress.rlh = meanRlh;
            settings.progress(progress);
            intervalAccepted = 0;
            intervalIterations = 0;
        }
    }

    const auto kept = static_cast<double>(settings.iterations);
    const std::size_t items = p + 1;
    result.items = static_cast<std::int32_t>(items);
    result.alternativesPerTask = tasks.alternativesPerTask;
    result.acceptanceRate = keptAccepted / (kept * static_cast<double>(n));
    std::vector<double> meanMu(p);
    for (std::size_t r = 0; r < p; ++r) {
        meanMu[r] = muSum[r] / kept;
    }
    result.populationMean = ZeroCentred(meanMu.data(), p);
    result.populationCovariance.resize(p * p);
    for (std::size_t r = 0; r < p * p; ++r) {
        result.populationCovariance[r] = sigmaSum[r] / kept;
    }
    for (const HalfSums& h : halves) {
        const double rhat = SplitRhat(h);
        result.rhat.push_back(rhat);
        if (std::isfinite(rhat)) {
            result.largestRhat = std::max(result.largestRhat.value_or(rhat), rhat);
        }
    }
    result.convergenceDoubtful = result.largestRhat > kHbRhatLimit;
    const double k = tasks.alternativesPerTask > 1 ? tasks.alternativesPerTask : 2;
    std::vector<double> table(2 * items);
    std::vector<double> mean(p);
    double rlhSumAtMeans = 0;
    result.respondents.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        HbRespondent& respondent = result.respondents.emplace_back();
        for (std::size_t r = 0; r < p; ++r) {
            mean[r] = betaSum[i * p + r] / kept;
        }
        respondent.tasks = tasks.tasksWithChoice[i];
        if (respondent.tasks > 0) {
            respondent.rlh = std::exp(LogLikelihood(tasks, i, mean.data(), table.data()) / respondent.tasks);
            rlhSumAtMeans += *respondent.rlh;
        } else {
            ++result.respondentsWithoutChoice;
        }
        respondent.utilities = ZeroCentred(mean.data(), p);
        double scaleSum = 0;
        for (const double u : respondent.utilities) {
            const double e = std::exp(u);
            respondent.probabilityScale.push_back(e / (e + k - 1));
            scaleSum += respondent.probabilityScale.back();
        }
        for (double& s : respondent.probabilityScale) {
            s *= 100 / scaleSum;
        }
    }
    result.meanRlh = withChoice > 0 ? rlhSumAtMeans / static_cast<double>(withChoice) : 0;
    return result;
}

}  // namespace

HbResult SampleHierarchicalBayes(const Study& study, AnswerType answerType, AnswerCoding answerCoding,
                                 const HbSettings& settings) {
    const std::int32_t items = LargestItemCount(study.design);
    if (items < 2) {
        throw DescribedError(std::u16string(messages::kHbTooFewItems));
    }
    if (items > kHbMaxItems) {
        throw DescribedError(FormatText(messages::kHbTooManyItems, {items, kHbMaxItems}));
    }
    const TaskCoding coding(study.design, answerType, answerCoding);
    const StudyTasks tasks = CodeTasks(study, coding, static_cast<std::size_t>(items) - 1);
    Sampler sampler(tasks, settings);
    HbResult result = sampler.Run();
    for (std::size_t i = 0; i < result.respondents.size(); ++i) {
        const RespondentView view = study.respondents.At(static_cast<std::int32_t>(i));
        result.respondents[i].number = view.respondentNumber;
        result.respondents[i].version = study.design.VersionAt(study.versionOf[i]).GetNumber();
    }
    return result;
}

int HbDefaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace tallyforge
