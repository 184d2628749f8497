#include "design/bibd_constructions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

#include "base/messages.h"
#include "text/text_ops.h"

namespace tallyforge {

namespace {

using Blocks = std::vector<std::vector<std::int32_t>>;

// ---- Finite fields and the planes over them ----

// GF(p^e) with elements 0..q-1 as polynomials over GF(p) of degree below e, written in base p.
class GaloisField {
public:
    // None when q is not a prime power.
    static std::optional<GaloisField> Of(std::int32_t q) {
        if (q < 2) {
            return std::nullopt;
        }
        std::int32_t p = 2;
        while (q % p != 0) {
            ++p;
        }
        std::int32_t e = 0;
        for (std::int32_t rest = q; rest > 1; rest /= p) {
            if (rest % p != 0) {
                return std::nullopt;
            }
            ++e;
        }
        GaloisField field(q, p, e);
        if (!field.FindModulus()) {
            return std::nullopt;
        }
        field.BuildTables();
        return field;
    }
    std::int32_t Add(std::int32_t a, std::int32_t b) const { return add[Index(a, b)]; }
    std::int32_t Mul(std::int32_t a, std::int32_t b) const { return mul[Index(a, b)]; }

private:
    GaloisField(std::int32_t size, std::int32_t prime, std::int32_t degree) : q(size), p(prime), e(degree) {}
    std::size_t Index(std::int32_t a, std::int32_t b) const {
        return static_cast<std::size_t>(a) * static_cast<std::size_t>(q) + static_cast<std::size_t>(b);
    }
    std::vector<std::int32_t> Digits(std::int32_t a) const {
        std::vector<std::int32_t> digits(static_cast<std::size_t>(e));
        for (auto& digit : digits) {
            digit = a % p;
            a /= p;
        }
        return digits;
    }
    std::int32_t FromDigits(const std::vector<std::int32_t>& digits) const {
        std::int32_t value = 0;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            value = value * p + *it;
        }
        return value;
    }
    // The product of two polynomials, reduced by the monic modulus of degree e.
    std::int32_t PolyMul(std::int32_t a, std::int32_t b, const std::vector<std::int32_t>& reduceBy) const {
        const std::vector<std::int32_t> x = Digits(a);
        const std::vector<std::int32_t> y = Digits(b);
        std::vector<std::int32_t> product(static_cast<std::size_t>(2 * e), 0);
        for (std::size_t i = 0; i < x.size(); ++i) {
            for (std::size_t j = 0; j < y.size(); ++j) {
                product[i + j] = (product[i + j] + x[i] * y[j]) % p;
            }
        }
        for (std::size_t d = product.size(); d-- > static_cast<std::size_t>(e);) {
            const std::int32_t c = product[d];
            if (c == 0) {
                continue;
            }
            for (std::size_t i = 0; i < static_cast<std::size_t>(e); ++i) {
                const std::size_t at = d - static_cast<std::size_t>(e) + i;
                product[at] = ((product[at] - c * reduceBy[i]) % p + p) % p;
            }
            product[d] = 0;
        }
        product.resize(static_cast<std::size_t>(e));
        return FromDigits(product);
    }
    // A modulus under which every non-zero element has an inverse: an irreducible polynomial.
    bool FindModulus() {
        for (std::int32_t low = 0; low < q; ++low) {
            modulus = Digits(low);
            bool field = true;
            for (std::int32_t a = 1; a < q && field; ++a) {
                bool inverse = false;
                for (std::int32_t b = 1; b < q && !inverse; ++b) {
                    inverse = PolyMul(a, b, modulus) == 1;
                }
                field = inverse;
            }
            if (field) {
                return true;
            }
        }
        return false;
    }
    void BuildTables() {
        add.resize(static_cast<std::size_t>(q) * static_cast<std::size_t>(q));
        mul.resize(add.size());
        for (std::int32_t a = 0; a < q; ++a) {
            for (std::int32_t b = 0; b < q; ++b) {
                std::vector<std::int32_t> x = Digits(a);
                const std::vector<std::int32_t> y = Digits(b);
                for (std::size_t i = 0; i < x.size(); ++i) {
                    x[i] = (x[i] + y[i]) % p;
                }
                add[Index(a, b)] = FromDigits(x);
                mul[Index(a, b)] = PolyMul(a, b, modulus);
            }
        }
    }

    std::int32_t q, p, e;
    std::vector<std::int32_t> modulus;
    std::vector<std::int32_t> add, mul;
};

// The lines of the affine plane over GF(q): q^2 points (x, y) as x q + y; the lines y = m x + c and x = c.
Blocks AffinePlane(const GaloisField& field, std::int32_t q) {
    Blocks lines;
    for (std::int32_t m = 0; m < q; ++m) {
        for (std::int32_t c = 0; c < q; ++c) {
            std::vector<std::int32_t> line;
            for (std::int32_t x = 0; x < q; ++x) {
                line.push_back(x * q + field.Add(field.Mul(m, x), c));
            }
            lines.push_back(std::move(line));
        }
    }
    for (std::int32_t c = 0; c < q; ++c) {
        std::vector<std::int32_t> line;
        for (std::int32_t y = 0; y < q; ++y) {
            line.push_back(c * q + y);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The lines of the projective plane over GF(q): the points are the q^2 + q + 1 directions of GF(q)^3, each
// written with its first non-zero coordinate 1; a line is the points orthogonal to one of them.
Blocks ProjectivePlane(const GaloisField& field, std::int32_t q) {
    std::vector<std::array<std::int32_t, 3>> points;
    for (std::int32_t b = 0; b < q; ++b) {
        for (std::int32_t c = 0; c < q; ++c) {
            points.push_back({1, b, c});
        }
    }
    for (std::int32_t c = 0; c < q; ++c) {
        points.push_back({0, 1, c});
    }
    points.push_back({0, 0, 1});
    Blocks lines;
    for (const auto& normal : points) {
        std::vector<std::int32_t> line;
        for (std::size_t i = 0; i < points.size(); ++i) {
            std::int32_t dot = 0;
            for (std::size_t j = 0; j < 3; ++j) {
                dot = field.Add(dot, field.Mul(normal[j], points[i][j]));
            }
            if (dot == 0) {
                line.push_back(static_cast<std::int32_t>(i));
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// ---- Cyclic difference families ----

// t base blocks of k elements of Z_n, each holding 0, whose differences cover every non-zero residue exactly
// lambda times; searched depth first within a bounded number of steps.
class DifferenceFamilySearch {
public:
    DifferenceFamilySearch(std::int32_t n, std::int32_t k, std::int32_t t, std::int32_t times)
        : v(n),
          size(k),
          blocks(static_cast<std::size_t>(t)),
          lambda(times),
          differences(static_cast<std::size_t>(n), 0) {}

    std::optional<Blocks> Run() {
        for (auto& block : blocks) {
            block.reserve(static_cast<std::size_t>(size));
        }
        blocks[0].push_back(0);
        if (Place(0, 1)) {
            return blocks;
        }
        return std::nullopt;
    }

private:
    static constexpr std::int64_t kStepLimit = 400000;

    bool Fits(std::size_t b, std::int32_t x, bool add) {
        bool ok = true;
        for (const std::int32_t y : blocks[b]) {
            for (const std::int32_t d : {(x - y + v) % v, (y - x + v) % v}) {
                auto& count = differences[static_cast<std::size_t>(d)];
                count += add ? 1 : -1;
                ok = ok && count <= lambda;
            }
        }
        return ok;
    }
    bool Place(std::size_t b, std::int32_t from) {
        if (++steps > kStepLimit) {
            return false;
        }
        if (static_cast<std::int32_t>(blocks[b].size()) == size) {
            if (b + 1 == blocks.size()) {
                return true;
            }
            blocks[b + 1].push_back(0);
            // Base blocks in increasing order of their second element, which cuts symmetric repeats.
            const std::int32_t next = blocks[b].size() > 1 ? blocks[b][1] : 1;
            if (Place(b + 1, next)) {
                return true;
            }
            blocks[b + 1].pop_back();
            return false;
        }
        const std::int32_t need = size - static_cast<std::int32_t>(blocks[b].size());
        for (std::int32_t x = from; x <= v - need; ++x) {
            const bool ok = Fits(b, x, true);
            if (ok) {
                blocks[b].push_back(x);
                if (Place(b, x + 1)) {
                    return true;
                }
                blocks[b].pop_back();
            }
            Fits(b, x, false);
            if (steps > kStepLimit) {
                return false;
            }
        }
        return false;
    }

    std::int32_t v, size;
    Blocks blocks;
    std::int32_t lambda;
    std::vector<std::int32_t> differences;
    std::int64_t steps = 0;
};

Blocks Develop(const Blocks& base, std::int32_t n) {
    Blocks blocks;
    for (const auto& block : base) {
        for (std::int32_t shift = 0; shift < n; ++shift) {
            std::vector<std::int32_t> moved;
            for (const std::int32_t x : block) {
                moved.push_back((x + shift) % n);
            }
            blocks.push_back(std::move(moved));
        }
    }
    return blocks;
}

std::int64_t Binomial(std::int32_t n, std::int32_t k, std::int64_t cap) {
    std::int64_t value = 1;
    for (std::int32_t i = 1; i <= k; ++i) {
        value = value * (n - k + i) / i;
        if (value > cap) {
            return cap + 1;
        }
    }
    return value;
}

Blocks AllSubsets(std::int32_t n, std::int32_t k) {
    Blocks blocks;
    std::vector<std::int32_t> subset(static_cast<std::size_t>(k));
    std::iota(subset.begin(), subset.end(), 0);
    for (;;) {
        blocks.push_back(subset);
        std::int32_t i = k - 1;
        while (i >= 0 && subset[static_cast<std::size_t>(i)] == n - k + i) {
            --i;
        }
        if (i < 0) {
            return blocks;
        }
        ++subset[static_cast<std::size_t>(i)];
        for (std::int32_t j = i + 1; j < k; ++j) {
            subset[static_cast<std::size_t>(j)] = subset[static_cast<std::size_t>(j - 1)] + 1;
        }
    }
}

Blocks KnownBibdDirect(std::int32_t n, std::int32_t k, std::int32_t sets) {
    if (k < 2 || k >= n || sets < n) {
        return {};
    }
    // The planes: q + 1 of q^2 + q + 1 items, and q of q^2.
    for (std::int32_t q = 2; q * q <= n; ++q) {
        const std::optional<GaloisField> field = GaloisField::Of(q);
        if (!field) {
            continue;
        }
        if (n == q * q + q + 1 && k == q + 1 && sets % n == 0) {
            return ProjectivePlane(*field, q);
        }
        if (n == q * q && k == q && sets % (q * q + q) == 0) {
            return AffinePlane(*field, q);
        }
    }
    // Cyclic: t base blocks give t n blocks and lambda = t k (k - 1) / (n - 1).
    const std::int64_t pairsPerBlock = static_cast<std::int64_t>(k) * (k - 1);
    for (std::int32_t t = 1; static_cast<std::int64_t>(t) * n <= sets && t <= 4; ++t) {
        if (sets % (t * n) != 0 || (t * pairsPerBlock) % (n - 1) != 0) {
            continue;
        }
        const auto lambda = static_cast<std::int32_t>(t * pairsPerBlock / (n - 1));
        if (std::optional<Blocks> base = DifferenceFamilySearch(n, k, t, lambda).Run()) {
            return Develop(*base, n);
        }
    }
    const std::int64_t subsets = Binomial(n, k, sets);
    if (subsets <= sets && sets % subsets == 0) {
        return AllSubsets(n, k);
    }
    return {};
}

// ---- Whole-number solutions of x^2 = a y^2 + c z^2 ----

// a^e mod m.
std::int64_t PowerMod(std::int64_t a, std::int64_t e, std::int64_t m) {
    std::int64_t result = 1 % m;
    a %= m;
    while (e > 0) {
        if (e % 2 == 1) {
            result = result * a % m;
        }
        a = a * a % m;
        e /= 2;
    }
    return result;
}

// (u/p) for an odd prime p that does not divide u, by Euler's criterion.
std::int32_t Legendre(std::int64_t u, std::int64_t p) {
    return PowerMod((u % p + p) % p, (p - 1) / 2, p) == 1 ? 1 : -1;
}

// The Hilbert symbol (a, c)_p at an odd prime p: 1 when x^2 = a y^2 + c z^2 has a solution other than 0, 0, 0
// in the p-adic numbers.
std::int32_t HilbertSymbol(std::int64_t a, std::int64_t c, std::int64_t p) {
    std::int64_t alpha = 0;
    std::int64_t beta = 0;
    while (a % p == 0) {
        a /= p;
        ++alpha;
    }
    while (c % p == 0) {
        c /= p;
        ++beta;
    }
    std::int32_t symbol = (alpha * beta * ((p - 1) / 2)) % 2 == 0 ? 1 : -1;
    if (beta % 2 == 1) {
        symbol *= Legendre(a, p);
    }
    if (alpha % 2 == 1) {
        symbol *= Legendre(c, p);
    }
    return symbol;
}

// Whether x^2 = a y^2 + c z^2 (a, c non-zero) has a solution in whole numbers other than 0, 0, 0: by Hasse and
// Minkowski, whether it has one in the reals and in the p-adic numbers for every prime p. Only the primes
// dividing a or c can fail; and since the symbols' product over all places is 1, the reals and the odd primes
// settle the prime 2.
bool HasWholeSolution(std::int64_t a, std::int64_t c) {
    if (a < 0 && c < 0) {
        return false;
    }
    for (const std::int64_t value : {a, c}) {
        std::int64_t rest = value < 0 ? -value : value;
        while (rest % 2 == 0) {
            rest /= 2;
        }
        for (std::int64_t p = 3; rest > 1; p += 2) {
            if (p * p > rest) {
                p = rest;
            }
            if (rest % p != 0) {
                continue;
            }
            while (rest % p == 0) {
                rest /= p;
            }
            if (HilbertSymbol(a, c, p) != 1) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::optional<std::u16string> BibdImpossibility(std::int32_t n, std::int32_t k, std::int64_t b) {
    const std::int64_t places = b * k;
    if (places % n != 0) {
        return FormatText(messages::kBibdItemsUneven, {b, k, n});
    }
    const std::int64_t r = places / n;
    if ((r * (k - 1)) % (n - 1) != 0) {
        return FormatText(messages::kBibdPairsUneven, {r * (k - 1), n - 1});
    }
    if (k < n && b < n) {
        return FormatText(messages::kBibdTooFewSets, {n});
    }
    if (b == n && k < n) {
        // Bruck, Ryser and Chowla: a symmetric design with an even number of points has k - lambda a square; with
        // an odd number, x^2 = (k - lambda) y^2 + (-1)^((n-1)/2) lambda z^2 has a solution other than 0, 0, 0.
        const std::int64_t lambda = r * (k - 1) / (n - 1);
        const std::int64_t order = k - lambda;
        if (n % 2 == 0) {
            const auto root = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(order))));
            if (root * root != order) {
                return FormatText(messages::kBibdNotSquare, {order});
            }
        } else if (const bool minus = (n - 1) / 2 % 2 == 1; !HasWholeSolution(order, minus ? -lambda : lambda)) {
            return FormatText(messages::kBibdNoWholeSolution,
                              {order, std::u16string_view(minus ? u"-" : u"+"), lambda});
        }
    }
    return std::nullopt;
}

std::vector<std::vector<std::int32_t>> KnownBibd(std::int32_t n, std::int32_t k, std::int32_t sets) {
    Blocks blocks = KnownBibdDirect(n, k, sets);
    if (blocks.empty() && n - k >= 2 && k >= 2) {
        // The complement of a BIBD is one.
        const Blocks other = KnownBibdDirect(n, n - k, sets);
        for (const auto& block : other) {
            std::vector<bool> in(static_cast<std::size_t>(n), false);
            for (const std::int32_t item : block) {
                in[static_cast<std::size_t>(item)] = true;
            }
            std::vector<std::int32_t> rest;
            for (std::int32_t item = 0; item < n; ++item) {
                if (!in[static_cast<std::size_t>(item)]) {
                    rest.push_back(item);
                }
            }
            blocks.push_back(std::move(rest));
        }
    }
    return blocks;
}

}  // namespace tallyforge
