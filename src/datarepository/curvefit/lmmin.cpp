#include "datarepository/curvefit/lmmin.h"

#include "datarepository/ZDataRepositoryLog.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

namespace lmminNs {

constexpr double MachEp = 2.220446049250313e-16;
constexpr double Dwarf = 2.2250738585072014e-308;
constexpr double SqrtDwarf = 1.4916681462400413e-154;
constexpr double SqrtGiant = 1.3407807929942596e154;

inline double Sqr(double x)
{
    return x * x;
}

bool AllFinite(int n, const double* x)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i]))
            return false;
    return true;
}

} // namespace lmminNs

const lmmin::lm_control_struct lmmin::lm_control_double = { 6.661338147750939e-15, 6.661338147750939e-15,
    6.661338147750939e-15, 6.661338147750939e-15, 100.0, 100, 1, 0 };
const lmmin::lm_control_struct lmmin::lm_control_float = { 1e-07, 1e-07, 1e-07, 1e-07, 100.0, 100, 0, 0 };

const char* const lmmin::lm_shortmsg[12]
    = { "success (0)", "success (f)", "success (p)", "success (f,p)", "degenerate", "call limit",
          "failed (f)", "failed (p)", "failed (o)", "no memory", "invalid input", "user break" };

const char* const lmmin::lm_infmsg[12] = { "success (sum of squares below underflow limit)",
    "success (the relative error in the sum of squares is at most tol)",
    "success (the relative error between x and the solution is at most tol)",
    "success (both errors are at most tol)",
    "trapped by degeneracy (fvec is orthogonal to the columns of the jacobian)",
    "timeout (number of calls to fcn has reached maxcall*(n+1))",
    "failure (ftol<tol: cannot reduce sum of squares any further)",
    "failure (xtol<tol: cannot improve approximate solution any further)",
    "failure (gtol<tol: cannot improve approximate solution any further)", "exception (not enough memory)",
    "fatal coding error (improper input parameters)",
    "exception (break requested within function evaluation)" };

void lmmin::printout(int n_par, const double* par, int m_dat, const double* fvec, int printflags, int iflag,
    int iter, int nfev)
{
    if (!printflags)
        return;
    if (printflags & 1) {
        if (iflag == 2)
            std::printf("trying step in gradient direction  ");
        else if (iflag == 1)
            std::printf("determining gradient (iteration %2d)", iter);
        else if (iflag == 0)
            std::printf("starting minimization              ");
        else if (iflag == -1)
            std::printf("terminated after %3d evaluations   ", nfev);
    }
    if (printflags & 2) {
        std::printf("  par: ");
        for (int i = 0; i < n_par; ++i)
            std::printf(" %18.11g", par[i]);
        std::printf(" => norm: %18.11g", lm_enorm(m_dat, fvec));
    }
    if (printflags & 3)
        std::printf("\n");
    if ((printflags & 8) || ((printflags & 4) && iflag == -1)) {
        std::printf("  residuals:\n");
        for (int i = 0; i < m_dat; ++i)
            std::printf("    fvec[%2d]=%12g\n", i, fvec[i]);
    }
}

void lmmin::PrintJacobian(int columns, int rows, double* matrix)
{
    qCDebug(lcDataRepository) << "<<<<<<<<<< Jacobian Matrix >>>>>>>>>>";
    for (int i = 0; i < rows; ++i) {
        QString line;
        for (int j = 0; j < columns; ++j)
            line += QStringLiteral("%1 ").arg(matrix[j * rows + i], 10, 'f', 5);
        qCDebug(lcDataRepository).noquote() << line;
    }
}

double lmmin::lm_enorm(int n, const double* x)
{
    using namespace lmminNs;
    if (n <= 0)
        return 0.0;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, x1max = 0.0, x3max = 0.0;
    const double agiant = SqrtGiant / n;
    for (int i = 0; i < n; ++i) {
        const double xabs = std::fabs(x[i]);
        if (xabs > SqrtDwarf && xabs < agiant) {
            s2 += xabs * xabs;
        } else if (xabs > SqrtDwarf) {
            if (xabs > x1max) {
                const double t = x1max / xabs;
                s1 = 1.0 + s1 * t * t;
                x1max = xabs;
            } else {
                const double t = xabs / x1max;
                s1 += t * t;
            }
        } else if (std::isnan(xabs)) {
            return xabs;
        } else if (xabs > x3max) {
            const double t = x3max / xabs;
            s3 = 1.0 + s3 * t * t;
            x3max = xabs;
        } else if (xabs != 0.0) {
            const double t = xabs / x3max;
            s3 += t * t;
        }
    }
    if (s1 != 0.0)
        return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
    if (s2 != 0.0) {
        const double t
            = s2 >= x3max ? s2 * (1.0 + (x3max / s2) * (x3max * s3)) : x3max * ((s2 / x3max) + (x3max * s3));
        return std::sqrt(t);
    }
    return x3max * std::sqrt(s3);
}

void lmmin::minimize(int n_par, double* par, unsigned m_dat, double* parerr, const lm_control_struct* control,
    lm_status_struct* status)
{
    status->info = 0;
    status->nfev = 0;
    status->fnorm = 0.0;
    if (parerr)
        std::fill(parerr, parerr + std::max(n_par, 0), 0.0);
    const int m = static_cast<int>(std::min<unsigned>(m_dat, std::numeric_limits<int>::max()));
    const int n = n_par;
    if (n <= 0 || m < n || !control) {
        status->info = 10;
        return;
    }

    std::vector<double> fvec, diag, fjac, qtf, wa1, wa2, wa3, wa4;
    std::vector<int> ipvt;
    try {
        fvec.assign(static_cast<size_t>(m), 0.0);
        fjac.assign(static_cast<size_t>(m) * static_cast<size_t>(n), 0.0);
        wa4.assign(static_cast<size_t>(m), 0.0);
        diag.assign(static_cast<size_t>(n), 1.0);
        qtf.assign(static_cast<size_t>(n), 0.0);
        wa1.assign(static_cast<size_t>(n), 0.0);
        wa2.assign(static_cast<size_t>(n), 0.0);
        wa3.assign(static_cast<size_t>(n), 0.0);
        ipvt.assign(static_cast<size_t>(n), -1);
    } catch (const std::bad_alloc&) {
        status->info = 9;
        return;
    }
    const int mode = control->scale_diag ? 1 : 2;
    const long long limit = static_cast<long long>(control->maxcall) * (n + 1);
    const int maxfev = static_cast<int>(std::min<long long>(limit, std::numeric_limits<int>::max()));

    lmdif(m, n, par, fvec.data(), control->ftol, control->xtol, control->gtol,
        control->maxcall > 0 ? maxfev : 0, control->epsilon, diag.data(), mode, control->stepbound,
        &status->info, &status->nfev, fjac.data(), ipvt.data(), qtf.data(), wa1.data(), wa2.data(),
        wa3.data(), wa4.data(), control->printflags);

    printout(n, par, m, fvec.data(), control->printflags, -1, 0, status->nfev);
    status->fnorm = lm_enorm(m, fvec.data());
    if (status->info < 0)
        status->info = 11;

    // A success with non-finite parameters or residuals is no solution.
    if (status->info >= 0 && status->info <= 3
        && (!lmminNs::AllFinite(n, par) || !std::isfinite(status->fnorm))) {
        qCWarning(lcDataRepository) << "Least-squares fit ended on non-finite values; reported as degenerate";
        status->info = 4;
    }

    if (status->info > 3 || !parerr)
        return;
    for (int j = 0; j < n; ++j)
        if (ipvt[static_cast<size_t>(j)] < 0 || ipvt[static_cast<size_t>(j)] >= n)
            return;
    mp_covar(n, fjac.data(), m, ipvt.data(), 1e-14, wa1.data());
    for (int j = 0; j < n; ++j) {
        const double c = fjac[static_cast<size_t>(j) * static_cast<size_t>(m) + static_cast<size_t>(j)];
        parerr[j] = c > 0.0 ? std::sqrt(c) : 0.0;
    }
}

void lmmin::lmdif(int m, int n, double* x, double* fvec, double ftol, double xtol, double gtol, int maxfev,
    double epsfcn, double* diag, int mode, double factor, int* info, int* nfev, double* fjac, int* ipvt,
    double* qtf, double* wa1, double* wa2, double* wa3, double* wa4, int printflags)
{
    using namespace lmminNs;
    const double p1 = 0.1, p5 = 0.5, p25 = 0.25, p75 = 0.75, p0001 = 1.0e-4;

    *nfev = 0;
    *info = 0;
    int iter = 1;
    double par = 0.0, delta = 0.0, xnorm = 0.0;
    const double eps = std::max(epsfcn, MachEp);
    const double sqrtEps = std::sqrt(eps);

    if (n <= 0 || m < n || ftol < 0.0 || xtol < 0.0 || gtol < 0.0 || maxfev <= 0 || factor <= 0.0) {
        *info = 10;
        return;
    }
    if (mode == 2) {
        for (int j = 0; j < n; ++j)
            if (diag[j] <= 0.0) {
                *info = 10;
                return;
            }
    }

    evaluate(x, m, fvec, info, 0);
    ++(*nfev);
    printout(n, x, m, fvec, printflags, 0, 0, *nfev);
    if (*info < 0)
        return;
    double fnorm = lm_enorm(m, fvec);
    if (!std::isfinite(fnorm)) {
        // The model gives no value at the starting parameters.
        *info = 10;
        return;
    }
    if (fnorm <= Dwarf) {
        *info = 0;
        return;
    }

    const size_t mm = static_cast<size_t>(m);
    for (;;) {
        // Forward-difference Jacobian, column-major m x n.
        for (int j = 0; j < n; ++j) {
            const double temp = x[j];
            // Relative step; the absolute one for a parameter at 0.
            double step = sqrtEps * std::fabs(temp);
            if (step == 0.0)
                step = sqrtEps;
            x[j] = temp + step;
            *info = 0;
            evaluate(x, m, wa4, info, static_cast<unsigned>(iter));
            ++(*nfev);
            printout(n, x, m, wa4, printflags, 1, iter, *nfev);
            x[j] = temp;
            if (*info < 0)
                return;
            double* col = fjac + static_cast<size_t>(j) * mm;
            const double inv = 1.0 / step;
            for (int i = 0; i < m; ++i)
                col[i] = (wa4[i] - fvec[i]) * inv;
            if (!AllFinite(m, col)) {
                // The model cannot be differentiated here: no direction to follow.
                *info = 4;
                return;
            }
        }

        lm_qrfac(m, n, fjac, 1, ipvt, wa1, wa2, wa3);

        if (iter == 1) {
            if (mode != 2)
                for (int j = 0; j < n; ++j)
                    diag[j] = wa2[j] == 0.0 ? 1.0 : wa2[j];
            for (int j = 0; j < n; ++j)
                wa3[j] = diag[j] * x[j];
            xnorm = lm_enorm(n, wa3);
            delta = factor * xnorm;
            if (delta == 0.0)
                delta = factor;
        }

        // qtf = the first n entries of Q^T fvec; fjac's upper triangle becomes R.
        for (int i = 0; i < m; ++i)
            wa4[i] = fvec[i];
        for (int j = 0; j < n; ++j) {
            double* col = fjac + static_cast<size_t>(j) * mm;
            const double temp3 = col[j];
            if (temp3 != 0.0) {
                double sum = 0.0;
                for (int i = j; i < m; ++i)
                    sum += col[i] * wa4[i];
                const double temp = -sum / temp3;
                for (int i = j; i < m; ++i)
                    wa4[i] += col[i] * temp;
            }
            col[j] = wa1[j];
            qtf[j] = wa4[j];
        }

        // Scaled gradient norm.
        double gnorm = 0.0;
        if (fnorm != 0.0) {
            for (int j = 0; j < n; ++j) {
                const int l = ipvt[j];
                if (wa2[l] == 0.0)
                    continue;
                double sum = 0.0;
                const double* col = fjac + static_cast<size_t>(j) * mm;
                for (int i = 0; i <= j; ++i)
                    sum += col[i] * (qtf[i] / fnorm);
                gnorm = std::max(gnorm, std::fabs(sum / wa2[l]));
            }
        }
        if (gnorm <= gtol) {
            *info = 4;
            return;
        }
        if (mode != 2)
            for (int j = 0; j < n; ++j)
                diag[j] = std::max(diag[j], wa2[j]);

        double ratio = 0.0;
        do {
            lm_lmpar(n, fjac, m, ipvt, diag, qtf, delta, &par, wa1, wa2, wa3, wa4);
            for (int j = 0; j < n; ++j) {
                wa1[j] = -wa1[j];
                wa2[j] = x[j] + wa1[j];
                wa3[j] = diag[j] * wa1[j];
            }
            const double pnorm = lm_enorm(n, wa3);
            if (iter == 1)
                delta = std::min(delta, pnorm);

            *info = 0;
            evaluate(wa2, m, wa4, info, static_cast<unsigned>(iter));
            ++(*nfev);
            printout(n, wa2, m, wa4, printflags, 2, iter, *nfev);
            if (*info < 0)
                return;
            const double fnorm1 = lm_enorm(m, wa4);

            // Actual reduction; a non-finite trial norm counts as no reduction.
            const double actred = (p1 * fnorm1 < fnorm) ? 1.0 - Sqr(fnorm1 / fnorm) : -1.0;

            // Predicted reduction and directional derivative.
            for (int j = 0; j < n; ++j) {
                wa3[j] = 0.0;
                const double temp = wa1[ipvt[j]];
                const double* col = fjac + static_cast<size_t>(j) * mm;
                for (int i = 0; i <= j; ++i)
                    wa3[i] += col[i] * temp;
            }
            const double temp1 = lm_enorm(n, wa3) / fnorm;
            const double temp2 = std::sqrt(par) * pnorm / fnorm;
            const double prered = Sqr(temp1) + 2.0 * Sqr(temp2);
            const double dirder = -(Sqr(temp1) + Sqr(temp2));
            ratio = prered != 0.0 ? actred / prered : 0.0;

            if (ratio <= p25) {
                double temp = actred >= 0.0 ? p5 : p5 * dirder / (dirder + p5 * actred);
                if (p1 * fnorm1 >= fnorm || !(temp >= p1))
                    temp = p1;
                delta = temp * std::min(delta, pnorm / p1);
                par /= temp;
            } else if (par == 0.0 || ratio >= p75) {
                delta = pnorm / p5;
                par *= p5;
            }

            if (ratio >= p0001) {
                for (int j = 0; j < n; ++j) {
                    x[j] = wa2[j];
                    wa2[j] = diag[j] * x[j];
                }
                for (int i = 0; i < m; ++i)
                    fvec[i] = wa4[i];
                xnorm = lm_enorm(n, wa2);
                fnorm = fnorm1;
                ++iter;
            }

            *info = 0;
            if (fnorm <= Dwarf)
                return;
            if (std::fabs(actred) <= ftol && prered <= ftol && p5 * ratio <= 1.0)
                *info = 1;
            if (delta <= xtol * xnorm)
                *info += 2;
            if (*info != 0)
                return;

            if (*nfev >= maxfev)
                *info = 5;
            if (std::fabs(actred) <= MachEp && prered <= MachEp && p5 * ratio <= 1.0)
                *info = 6;
            if (delta <= MachEp * xnorm)
                *info = 7;
            if (gnorm <= MachEp)
                *info = 8;
            if (*info != 0)
                return;
        } while (ratio < p0001);
    }
}

void lmmin::lm_lmpar(int n, double* r, int ldr, const int* ipvt, const double* diag, const double* qtb,
    double delta, double* par, double* x, double* sdiag, double* wa1, double* wa2)
{
    using namespace lmminNs;
    const double p1 = 0.1;
    const size_t ld = static_cast<size_t>(ldr);
    auto R = [r, ld](
                 int i, int j) -> double& { return r[static_cast<size_t>(j) * ld + static_cast<size_t>(i)]; };

    // Gauss-Newton direction; a rank-deficient R gives a least-squares one.
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        wa1[j] = qtb[j];
        if (R(j, j) == 0.0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa1[j] = 0.0;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        wa1[j] /= R(j, j);
        const double temp = wa1[j];
        for (int i = 0; i < j; ++i)
            wa1[i] -= R(i, j) * temp;
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa1[j];

    for (int j = 0; j < n; ++j)
        wa2[j] = diag[j] * x[j];
    double dxnorm = lm_enorm(n, wa2);
    double fp = dxnorm - delta;
    if (fp <= p1 * delta) {
        *par = 0.0;
        return;
    }

    // Lower bound of the parameter (only for a full-rank R).
    double parl = 0.0;
    if (nsing >= n) {
        for (int j = 0; j < n; ++j)
            wa1[j] = diag[ipvt[j]] * (wa2[ipvt[j]] / dxnorm);
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int i = 0; i < j; ++i)
                sum += R(i, j) * wa1[i];
            wa1[j] = (wa1[j] - sum) / R(j, j);
        }
        const double temp = lm_enorm(n, wa1);
        parl = fp / delta / temp / temp;
    }

    // Upper bound.
    for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        for (int i = 0; i <= j; ++i)
            sum += R(i, j) * qtb[i];
        wa1[j] = sum / diag[ipvt[j]];
    }
    const double gnorm = lm_enorm(n, wa1);
    double paru = gnorm / delta;
    if (paru == 0.0)
        paru = Dwarf / std::min(delta, p1);

    *par = std::max(*par, parl);
    *par = std::min(*par, paru);
    if (*par == 0.0)
        *par = gnorm / dxnorm;

    for (int iter = 0;; ++iter) {
        if (*par == 0.0)
            *par = std::max(Dwarf, 0.001 * paru);
        const double temp = std::sqrt(*par);
        for (int j = 0; j < n; ++j)
            wa1[j] = temp * diag[j];
        lm_qrsolv(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2);
        for (int j = 0; j < n; ++j)
            wa2[j] = diag[j] * x[j];
        dxnorm = lm_enorm(n, wa2);
        const double fpOld = fp;
        fp = dxnorm - delta;
        if (std::fabs(fp) <= p1 * delta || (parl == 0.0 && fp <= fpOld && fpOld < 0.0) || iter == 10)
            break;

        // Newton correction.
        for (int j = 0; j < n; ++j)
            wa1[j] = diag[ipvt[j]] * (wa2[ipvt[j]] / dxnorm);
        for (int j = 0; j < n; ++j) {
            wa1[j] /= sdiag[j];
            const double t = wa1[j];
            for (int i = j + 1; i < n; ++i)
                wa1[i] -= R(i, j) * t;
        }
        const double tn = lm_enorm(n, wa1);
        const double parc = fp / delta / tn / tn;
        if (fp > 0.0)
            parl = std::max(parl, *par);
        else if (fp < 0.0)
            paru = std::min(paru, *par);
        *par = std::max(parl, *par + parc);
    }
}

void lmmin::lm_qrfac(int m, int n, double* a, int pivot, int* ipvt, double* rdiag, double* acnorm, double* wa)
{
    using namespace lmminNs;
    const size_t mm = static_cast<size_t>(m);
    for (int j = 0; j < n; ++j) {
        acnorm[j] = lm_enorm(m, a + static_cast<size_t>(j) * mm);
        rdiag[j] = acnorm[j];
        wa[j] = rdiag[j];
        if (pivot)
            ipvt[j] = j;
    }

    const int minmn = std::min(m, n);
    for (int j = 0; j < minmn; ++j) {
        double* aj = a + static_cast<size_t>(j) * mm;
        if (pivot) {
            int kmax = j;
            for (int k = j + 1; k < n; ++k)
                if (rdiag[k] > rdiag[kmax])
                    kmax = k;
            if (kmax != j) {
                double* ak = a + static_cast<size_t>(kmax) * mm;
                for (int i = 0; i < m; ++i)
                    std::swap(aj[i], ak[i]);
                rdiag[kmax] = rdiag[j];
                wa[kmax] = wa[j];
                std::swap(ipvt[j], ipvt[kmax]);
            }
        }

        // Householder reflection that zeroes column j below the diagonal.
        double ajnorm = lm_enorm(m - j, aj + j);
        if (ajnorm == 0.0) {
            rdiag[j] = 0.0;
            continue;
        }
        if (aj[j] < 0.0)
            ajnorm = -ajnorm;
        for (int i = j; i < m; ++i)
            aj[i] /= ajnorm;
        aj[j] += 1.0;

        for (int k = j + 1; k < n; ++k) {
            double* ak = a + static_cast<size_t>(k) * mm;
            double sum = 0.0;
            for (int i = j; i < m; ++i)
                sum += aj[i] * ak[i];
            const double temp = sum / aj[j];
            for (int i = j; i < m; ++i)
                ak[i] -= temp * aj[i];
            if (pivot && rdiag[k] != 0.0) {
                double t = ak[j] / rdiag[k];
                t = std::max(0.0, 1.0 - t * t);
                rdiag[k] *= std::sqrt(t);
                t = rdiag[k] / wa[k];
                if (0.05 * t * t <= MachEp) {
                    rdiag[k] = lm_enorm(m - j - 1, ak + j + 1);
                    wa[k] = rdiag[k];
                }
            }
        }
        rdiag[j] = -ajnorm;
    }
}

void lmmin::lm_qrsolv(int n, double* r, int ldr, const int* ipvt, const double* diag, const double* qtb,
    double* x, double* sdiag, double* wa)
{
    const size_t ld = static_cast<size_t>(ldr);
    auto R = [r, ld](
                 int i, int j) -> double& { return r[static_cast<size_t>(j) * ld + static_cast<size_t>(i)]; };

    // Copy R's upper triangle to the lower one; keep R's diagonal in x.
    for (int j = 0; j < n; ++j) {
        for (int i = j; i < n; ++i)
            R(i, j) = R(j, i);
        x[j] = R(j, j);
        wa[j] = qtb[j];
    }

    // Eliminate the diagonal matrix with Givens rotations.
    for (int j = 0; j < n; ++j) {
        const double d = diag[ipvt[j]];
        if (d != 0.0) {
            for (int k = j; k < n; ++k)
                sdiag[k] = 0.0;
            sdiag[j] = d;
            double qtbpj = 0.0;
            for (int k = j; k < n; ++k) {
                if (sdiag[k] == 0.0)
                    continue;
                double c, s;
                const double rkk = R(k, k);
                if (std::fabs(rkk) < std::fabs(sdiag[k])) {
                    const double cot = rkk / sdiag[k];
                    s = 1.0 / std::sqrt(1.0 + cot * cot);
                    c = s * cot;
                } else {
                    const double tan = sdiag[k] / rkk;
                    c = 1.0 / std::sqrt(1.0 + tan * tan);
                    s = c * tan;
                }
                R(k, k) = c * rkk + s * sdiag[k];
                const double temp = c * wa[k] + s * qtbpj;
                qtbpj = -s * wa[k] + c * qtbpj;
                wa[k] = temp;
                for (int i = k + 1; i < n; ++i) {
                    const double t = c * R(i, k) + s * sdiag[i];
                    sdiag[i] = -s * R(i, k) + c * sdiag[i];
                    R(i, k) = t;
                }
            }
        }
        sdiag[j] = R(j, j);
        R(j, j) = x[j];
    }

    // Solve the triangular system; a singular one gets a least-squares answer.
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        if (sdiag[j] == 0.0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa[j] = 0.0;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        double sum = 0.0;
        for (int i = j + 1; i < nsing; ++i)
            sum += R(i, j) * wa[i];
        wa[j] = (wa[j] - sum) / sdiag[j];
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa[j];
}

void lmmin::mp_covar(int n, double* r, int ldr, const int* ipvt, double tol, double* wa)
{
    const size_t ld = static_cast<size_t>(ldr);
    auto R = [r, ld](
                 int i, int j) -> double& { return r[static_cast<size_t>(j) * ld + static_cast<size_t>(i)]; };

    // Inverse of R in the upper triangle, up to the numerical rank l.
    const double tolr = tol * std::fabs(R(0, 0));
    int l = -1;
    for (int k = 0; k < n; ++k) {
        if (std::fabs(R(k, k)) <= tolr)
            break;
        R(k, k) = 1.0 / R(k, k);
        for (int j = 0; j < k; ++j) {
            const double temp = R(k, k) * R(j, k);
            R(j, k) = 0.0;
            for (int i = 0; i <= j; ++i)
                R(i, k) -= temp * R(i, j);
        }
        l = k;
    }

    // Upper triangle of inverse(R^T R).
    for (int k = 0; k <= l; ++k) {
        for (int j = 0; j < k; ++j) {
            const double temp = R(j, k);
            for (int i = 0; i <= j; ++i)
                R(i, j) += temp * R(i, k);
        }
        const double temp = R(k, k);
        for (int i = 0; i <= k; ++i)
            R(i, k) *= temp;
    }

    // Lower triangle of the covariance in the original parameter order;
    // columns past the rank are zero.
    for (int j = 0; j < n; ++j) {
        const int jj = ipvt[j];
        const bool sing = j > l;
        for (int i = 0; i <= j; ++i) {
            if (sing)
                R(i, j) = 0.0;
            const int ii = ipvt[i];
            if (ii > jj)
                R(ii, jj) = R(i, j);
            if (ii < jj)
                R(jj, ii) = R(i, j);
        }
        wa[jj] = R(j, j);
    }

    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i)
            R(i, j) = R(j, i);
        R(j, j) = wa[j];
    }
}
