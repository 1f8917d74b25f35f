#include "datarepository/dataset/ZCalibrationRunName.h"

#include <QMutex>
#include <QMutexLocker>

namespace ZCalibrationRunNameNs {

// The calibration-run name lives behind a mutex: data sets on worker threads
// ask for their names while the application may replace the text.
struct CalibrationRunName
{
    QMutex mutex;
    QString text = QStringLiteral("!CalibrationRun!");
};

CalibrationRunName& CalibrationRunNameHolder()
{
    static CalibrationRunName holder;
    return holder;
}

} // namespace ZCalibrationRunNameNs

QString ZCalibrationRunName::GetTemplate()
{
    ZCalibrationRunNameNs::CalibrationRunName& holder = ZCalibrationRunNameNs::CalibrationRunNameHolder();
    QMutexLocker locker(&holder.mutex);
    return holder.text;
}

void ZCalibrationRunName::SetTemplate(const QString& text)
{
    ZCalibrationRunNameNs::CalibrationRunName& holder = ZCalibrationRunNameNs::CalibrationRunNameHolder();
    QMutexLocker locker(&holder.mutex);
    holder.text = text;
}
