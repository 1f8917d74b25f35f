// The engine's section of the experiment file ("ExperimentControl"): the
// current run, the monitor run's name and every settings set.
#include "experimentcontrol/ExperimentControlFileFormat.h"
#include "experimentcontrol/engine/ZExperimentControl.h"
#include "experimentcontrol/settings/ZExperimentSettings.h"

#include <QDomDocument>

void ZExperimentControl::Save(QDomElement& section)
{
    QDomDocument document = section.ownerDocument();
    QDomElement runs = document.createElement(QStringLiteral("Runs"));
    runs.setAttribute(QStringLiteral("CurrentRunId"), QString::number(mCurrentRun.GetValue()));
    runs.setAttribute(QStringLiteral("MonitorRunName"), mMonitorRunName);
    section.appendChild(runs);
    if (!mSettings.isEmpty()) {
        QDomElement collection = document.createElement(QStringLiteral("ExperimentSettingsCollection"));
        collection.setAttribute(QStringLiteral("ActiveSettingsId"), QString::number(mCurrentSettingsID));
        for (auto it = mSettings.cbegin(); it != mSettings.cend(); ++it) {
            QDomElement element = document.createElement(QStringLiteral("ExperimentSettings"));
            element.setAttribute(QStringLiteral("SettingsId"), QString::number(it.key()));
            it.value()->Save(element);
            collection.appendChild(element);
        }
        section.appendChild(collection);
    }
    mIsDirty = false;
}

void ZExperimentControl::Open(QDomElement& section)
{
    namespace Format = ExperimentControlFileFormat;
    ZEventArgs opening;
    FileOpening.Fire(*this, opening);
    mInFileOpen = true;
    for (ZExperimentSettings* settings : qAsConst(mSettings))
        StopListeningToSettings(settings);
    qDeleteAll(mSettings);
    mSettings.clear();
    qDeleteAll(mDeletedSettings);
    mDeletedSettings.clear();

    const QDomElement runs = section.firstChildElement(QStringLiteral("Runs"));
    const QString current = runs.attribute(QStringLiteral("CurrentRunId"));
    unsigned int number = 0;
    if (!runs.isNull() && !current.isEmpty()) {
        number = Format::ReadUnsigned(current);
    } else {
        const QList<unsigned int> live = GetRunIDs();
        number = live.isEmpty() ? 0u : live.first();
    }
    const QString monitorName = runs.attribute(QStringLiteral("MonitorRunName"));
    if (!runs.isNull() && !monitorName.isEmpty())
        mMonitorRunName = monitorName;
    mCurrentRun = Namespaces::ZNumberedObjectID(Namespaces::Namespace::Run, number);

    const QDomElement collection = section.firstChildElement(QStringLiteral("ExperimentSettingsCollection"));
    if (!collection.isNull()) {
        for (QDomElement element = collection.firstChildElement(); !element.isNull();
             element = element.nextSiblingElement(QStringLiteral("ExperimentSettings"))) {
            const unsigned int id = Format::ReadUnsigned(element.attribute(QStringLiteral("SettingsId")));
            CreateSettings(id, false);
            if (ZExperimentSettings* settings = FindSettings(id))
                settings->Open(element);
        }
    }
    const QString active = collection.attribute(QStringLiteral("ActiveSettingsId"));
    if (!collection.isNull() && !active.isEmpty())
        mCurrentSettingsID = Format::ReadUnsigned(active);
    else
        mCurrentSettingsID = mSettings.isEmpty() ? 0u : mSettings.firstKey();

    mInFileOpen = false;
    mIsDirty = false;
    ZEventArgs opened;
    FileOpened.Fire(*this, opened);
}

ZData::RecordingMode::Enum ZExperimentControl::GetCurrentRecordingMode(QDomElement& section) const
{
    ZData::RecordingMode::Enum mode = ZData::RecordingMode::Continuous;
    const QDomElement collection = section.firstChildElement(QStringLiteral("ExperimentSettingsCollection"));
    if (collection.isNull())
        return mode;
    const QString active = collection.attribute(QStringLiteral("ActiveSettingsId"));
    for (QDomElement element = collection.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("ExperimentSettings"))) {
        const QDomElement recording = element.firstChildElement(QStringLiteral("RecordingMode"));
        if (recording.isNull())
            continue;
        mode = ZExperimentSettings::ReadRecordingMode(
            recording.attribute(QStringLiteral("Value")), ZData::RecordingMode::Continuous);
        if (element.attribute(QStringLiteral("SettingsId")) == active)
            return mode;
    }
    return mode;
}
