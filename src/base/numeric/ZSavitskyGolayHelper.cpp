#include "base/numeric/ZSavitskyGolayHelper.h"

#include "base/log/ZBaseLog.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZSavitskyGolayHelperNs {

// A pivot this small against the largest entry of its row leaves the
// decomposition without meaning: the matrix is treated as singular.
constexpr double kRelativePivotLimit = 1e-12;

} // namespace ZSavitskyGolayHelperNs

bool ZSavitskyGolayHelper::ludcmp(double (*a)[MatrixSize], int n, int* indx, double* d)
{
    if (n < 1 || n > MatrixSize)
        return false;

    // Pivots are chosen by their size relative to the largest entry of their
    // row, so that rows of very different scale compete fairly.
    double rowScale[MatrixSize];
    for (int row = 0; row < n; ++row) {
        double largest = 0.0;
        for (int column = 0; column < n; ++column)
            largest = std::max(largest, std::fabs(a[row][column]));
        if (largest == 0.0) {
            qCDebug(lcBase).noquote() << QStringLiteral("Singular matrix in routine LUDCMP");
            return false;
        }
        rowScale[row] = 1.0 / largest;
    }

    *d = 1.0;
    for (int step = 0; step < n; ++step) {
        int pivotRow = step;
        double best = -1.0;
        for (int row = step; row < n; ++row) {
            const double weight = rowScale[row] * std::fabs(a[row][step]);
            if (weight > best) {
                best = weight;
                pivotRow = row;
            }
        }
        if (pivotRow != step) {
            for (int column = 0; column < n; ++column)
                std::swap(a[pivotRow][column], a[step][column]);
            std::swap(rowScale[pivotRow], rowScale[step]);
            *d = -*d;
        }
        indx[step] = pivotRow;
        if (best <= ZSavitskyGolayHelperNs::kRelativePivotLimit) {
            qCDebug(lcBase).noquote() << QStringLiteral("Singular matrix in routine LUDCMP");
            return false;
        }

        const double pivot = a[step][step];
        for (int row = step + 1; row < n; ++row) {
            const double factor = a[row][step] / pivot;
            a[row][step] = factor;
            for (int column = step + 1; column < n; ++column)
                a[row][column] -= factor * a[step][column];
        }
    }
    return true;
}

void ZSavitskyGolayHelper::lubksb(double (*a)[MatrixSize], int n, int* indx, double* b)
{
    if (n < 1 || n > MatrixSize)
        return;
    for (int step = 0; step < n; ++step)
        std::swap(b[step], b[indx[step]]);
    // L y = b, with the unit diagonal of L implied.
    for (int row = 1; row < n; ++row)
        for (int column = 0; column < row; ++column)
            b[row] -= a[row][column] * b[column];
    // U x = y.
    for (int row = n - 1; row >= 0; --row) {
        for (int column = row + 1; column < n; ++column)
            b[row] -= a[row][column] * b[column];
        b[row] /= a[row][row];
    }
}

bool ZSavitskyGolayHelper::savgol(double* c, int np, int nl, int nr, int ld, int m)
{
    if (nl < 0 || nr < 0 || m < 0 || m > MaxOrder || ld < 0 || ld > m || nl + nr >= np)
        return false;

    // The fit p(u) = sum b_j u^j over the points u = k / scale, k = -nl ... nr,
    // minimises sum (p(u_k) - y_k)^2, so b solves the normal equations
    // A b = V^T y with A[i][j] = sum u_k^(i + j) and V[k][j] = u_k^j. The
    // coefficient b_ld is the row ld of A^-1 V^T applied to y: with
    // A z = e_ld (A is symmetric), the weight of y_k is sum_j z_j u_k^j.
    // Working in u in [-1, 1] keeps A well conditioned for wide windows;
    // x^ld = (scale u)^ld divides the weights by scale^ld.
    const double scale = static_cast<double>(std::max(1, std::max(nl, nr)));
    const int size = m + 1;

    double moments[2 * MaxOrder + 1] = {};
    for (int k = -nl; k <= nr; ++k) {
        const double u = k / scale;
        double power = 1.0;
        for (int p = 0; p <= 2 * m; ++p) {
            moments[p] += power;
            power *= u;
        }
    }
    double normal[MatrixSize][MatrixSize] = {};
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            normal[row][column] = moments[row + column];

    int swaps[MatrixSize] = {};
    double parity = 1.0;
    if (!ludcmp(normal, size, swaps, &parity))
        return false;
    double weights[MatrixSize] = {};
    weights[ld] = 1.0;
    lubksb(normal, size, swaps, weights);

    const double unitScale = std::pow(scale, ld);
    std::fill(c + 1, c + np + 1, 0.0);
    for (int k = -nl; k <= nr; ++k) {
        const double u = k / scale;
        double power = 1.0;
        double sum = 0.0;
        for (int j = 0; j < size; ++j) {
            sum += weights[j] * power;
            power *= u;
        }
        // k = 0 at 1, k < 0 (left) at 1 - k, k > 0 (right) at np + 1 - k.
        const int position = k <= 0 ? 1 - k : np + 1 - k;
        c[position] = sum / unitScale;
    }
    return true;
}
