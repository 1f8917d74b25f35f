#include "calculator/ZCalculatorLog.h"

Q_LOGGING_CATEGORY(lcCalculator, "lorvanta.calculator")
