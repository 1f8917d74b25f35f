#pragma once

// Savitzky-Golay convolution coefficients: the weights that give, from
// equally spaced samples, a coefficient of the polynomial fitted to them by
// least squares. Also the small LU solver they are computed with. All members
// are static.
class ZSavitskyGolayHelper
{
public:
    ZSavitskyGolayHelper() = delete;

    // The largest system ludcmp solves; the polynomial order is at most 9.
    static constexpr int MaxOrder = 9;
    static constexpr int MatrixSize = MaxOrder + 1;

    // Coefficients for a fit of order m over nl points to the left and nr to
    // the right of a point, giving the coefficient of x^ld of the fitted
    // polynomial (the smoothed value for ld 0; multiply by ld! for the
    // derivative of order ld). They go into c[1 ... np] in wrap-around
    // order: c[1] for the point itself, c[1 + j] for the point j to the
    // left, c[np + 1 - j] for the point j to the right; entries of c the
    // window does not reach are set to 0. c needs np + 1 entries (c[0] is
    // not used).
    // Writes nothing and returns false when nl + nr >= np, for negative
    // counts, for m outside 0 ... 9 or ld outside 0 ... m, and when the
    // points do not determine the fit (fewer than m + 1 of them).
    static bool savgol(double* c, int np, int nl, int nr, int ld, int m);

    // LU decomposition with partial pivoting of the n x n matrix
    // a[0 ... n-1][0 ... n-1] (n at most 10), in place: the unit lower
    // triangle below the diagonal, the upper triangle on and above it.
    // indx[i] is the row swapped with row i at step i; d is +1 or -1 for an
    // even or odd number of swaps. A singular matrix writes a debug line and
    // gives false, with a left partly decomposed.
    static bool ludcmp(double (*a)[MatrixSize], int n, int* indx, double* d);

    // Solves a x = b in place of b[0 ... n-1], with a and indx from ludcmp.
    static void lubksb(double (*a)[MatrixSize], int n, int* indx, double* b);
};
