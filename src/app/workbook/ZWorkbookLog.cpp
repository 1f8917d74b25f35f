#include "app/workbook/ZWorkbookLog.h"

Q_LOGGING_CATEGORY(lcWorkbook, "lorvanta.workbook")
