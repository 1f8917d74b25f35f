#include "propertybrowser/ZPropertyBrowserLog.h"

Q_LOGGING_CATEGORY(lcPropertyBrowser, "lorvanta.propertybrowser")
