#pragma once

// Levenberg-Marquardt least-squares minimiser with a forward-difference
// Jacobian (MINPACK lmdif, lmpar, qrfac, qrsolv, enorm), reporting the
// parameters' standard errors from the unscaled covariance (R^T R)^-1.
// Derive and supply the residuals through evaluate.
class lmmin
{
public:
    struct lm_control_struct
    {
        double ftol; // relative error wanted in the sum of squares
        double xtol; // relative error wanted in the parameters
        double gtol; // orthogonality wanted between residuals and Jacobian
        double epsilon; // relative error of the function values (difference step)
        double stepbound; // factor of the initial step bound
        int maxcall; // the call limit is maxcall * (n + 1)
        int scale_diag; // 1: scale by the Jacobian's column norms; 0: all scales 1
        int printflags; // what printout shows
    };

    struct lm_status_struct
    {
        double fnorm; // Euclidean norm of the final residuals
        int nfev; // function evaluations made
        int info; // outcome code, index of the message tables
    };

    static const lm_control_struct lm_control_double;
    static const lm_control_struct lm_control_float;
    static const char* const lm_shortmsg[12];
    static const char* const lm_infmsg[12];

    lmmin() = default;
    virtual ~lmmin() = default;
    lmmin(const lmmin&) = delete;
    lmmin& operator=(const lmmin&) = delete;

    // Progress report after each evaluation (stage 0 first evaluation, 1 a
    // Jacobian column, 2 a trial step) and once at the end (stage -1).
    virtual void printout(int n_par, const double* par, int m_dat, const double* fvec, int printflags,
        int iflag, int iter, int nfev);
    // Writes m_dat residuals for par; a negative *info requests a stop.
    virtual void evaluate(const double* par, int m_dat, double* fvec, int* info, unsigned iteration) = 0;

    // Fits n_par parameters (starting values in, solution out) to m_dat
    // residuals. parerr (may be null) receives the standard errors, 0 where
    // none are computed. Never leaves non-finite parameters with a success
    // code: such an end reports 4 (degenerate).
    void minimize(int n_par, double* par, unsigned m_dat, double* parerr, const lm_control_struct* control,
        lm_status_struct* status);

    // Overflow-safe Euclidean norm.
    static double lm_enorm(int n, const double* x);

    // Logs the column-major matrix at debug level.
    static void PrintJacobian(int columns, int rows, double* matrix);

protected:
    void lmdif(int m, int n, double* x, double* fvec, double ftol, double xtol, double gtol, int maxfev,
        double epsfcn, double* diag, int mode, double factor, int* info, int* nfev, double* fjac, int* ipvt,
        double* qtf, double* wa1, double* wa2, double* wa3, double* wa4, int printflags);
    static void lm_lmpar(int n, double* r, int ldr, const int* ipvt, const double* diag, const double* qtb,
        double delta, double* par, double* x, double* sdiag, double* wa1, double* wa2);
    static void lm_qrfac(
        int m, int n, double* a, int pivot, int* ipvt, double* rdiag, double* acnorm, double* wa);
    static void lm_qrsolv(int n, double* r, int ldr, const int* ipvt, const double* diag, const double* qtb,
        double* x, double* sdiag, double* wa);
    static void mp_covar(int n, double* r, int ldr, const int* ipvt, double tol, double* wa);
};
