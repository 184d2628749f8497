/*
 * Factors or evens out a dense n by n matrix in place, held row by row in one flat vector.
 */
#include "analysis/dense_matrix.h"

#include <algorithm>
#include <cmath>

namespace tallyforge {

bool Cholesky(std::vector<double>& a, std::size_t n) {
    double largestDiagonal = 0;
    for (std::size_t i = 0; i < n; ++i) {
        largestDiagonal = std::max(largestDiagonal, a[i * n + i]);
    }
    // The pivot floor scales with the matrix: with a largest diagonal of 4, a pivot of 4e-14 or
    // less ends the factoring.
    const double floor = largestDiagonal * 1e-14;
    for (std::size_t j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (std::size_t k = 0; k < j; ++k) {
            d -= a[j * n + k] * a[j * n + k];
        }
        // Negated so that a NaN pivot fails too; by then the columns before j are already
        // overwritten.
        if (!(d > floor)) {
            return false;
        }
        d = std::sqrt(d);
        a[j * n + j] = d;
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = a[i * n + j];
            for (std::size_t k = 0; k < j; ++k) {
                s -= a[i * n + k] * a[j * n + k];
            }
            a[i * n + j] = s / d;
        }
    }
    return true;
}

void Symmetrize(std::vector<double>& a, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            a[i * n + j] = a[j * n + i] = (a[i * n + j] + a[j * n + i]) / 2;
        }
    }
}

}  // namespace tallyforge
