#pragma once

// Small dense symmetric matrices, row by row, for the models' Newton and Gibbs steps.

#include <cstddef>
#include <vector>

namespace tallyforge {

// The lower triangle of a symmetric positive definite matrix in place, becoming its Cholesky factor L
// (L L' = a); false when it is not positive definite to working precision. The upper triangle is left as it
// was.
bool Cholesky(std::vector<double>& a, std::size_t n);

// Each pair a(i, j), a(j, i) set to their mean: products and solves leave the two triangles of what should be
// symmetric a rounding apart.
void Symmetrize(std::vector<double>& a, std::size_t n);

}  // namespace tallyforge
