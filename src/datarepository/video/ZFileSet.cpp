#include "datarepository/video/ZFileSet.h"

#include "base/application/ZModuleInstance.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "datarepository/video/ZStagingFiles.h"
#include "interface/api/IVideoMeasurement.h"
#include "interface/api/IVideoSensor.h"

#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

namespace ZFileSetNs {

using ParameterDelegate = ZTwoArgDelegate<ZFileSet, ZFileSet, ZData::IDataParameterControl&,
    ZData::ZDataParameterValueChangedEventArgs&>;

// Offsets beyond this are taken for garbage.
constexpr double kSuspiciousOffset = 1e12;
constexpr double kOffsetTolerance = 2.220446049250313e-16;

bool IsSuspiciousOffset(double offset)
{
    return ZDoubleHelper::Compare(offset, kSuspiciousOffset, kOffsetTolerance) > 0
        || ZDoubleHelper::Compare(offset, -kSuspiciousOffset, kOffsetTolerance) < 0;
}

} // namespace ZFileSetNs

ZFileSet::ZFileSet(const ExperimentUID& id, unsigned int groupNumber,
    ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IVideoDataSource* owner)
    : ZRunSetInfo(id, groupNumber, group, readOnly, owner)
{
    // The camera and its measurement name the file, so that the recorder
    // can tell whose file it writes; the extension follows from the recorder.
    QString text = QStringLiteral("TempFname");
    Drovek::IVideoSensor* sensor = mOwner ? mOwner->GetVideoSensor() : nullptr;
    if (sensor != nullptr) {
        Drovek::IVideoMeasurement* measurement = mOwner->GetVideoMeasurement();
        const ExperimentUID measurementID = measurement ? measurement->GetEUID() : ExperimentUID();
        text = sensor->GetName() + QStringLiteral("_mID_") + measurementID.toString()
            + QStringLiteral("_rID_") + mID.toString();
    }
    const QString namePart = QFileInfo(text).fileName();
    mFileName = ZModuleInstance::GetExperimentStagingPath(ZModuleInstance::StagingVideos)
                    .absoluteFilePath(namePart);
    mRelativeFileName = ZModuleInstance::GetRelativeStagingFilePath(ZModuleInstance::StagingVideos, text);

    if (mDataGroup != ZData::DataParameter::DataGroup::NoGroup) {
        mParameters = ZData::RunParameterControl();
        if (mParameters != nullptr)
            mParameters->RunParameterValueChangedEvent.AddDelegate(
                ZFileSetNs::ParameterDelegate(this, &ZFileSet::OnRunParameterValueChanged));
    }
}

ZFileSet::~ZFileSet()
{
    if (!mFileName.isEmpty() && IsInStagingVideoFolder(mFileName)) {
        if (!QFile::remove(mFileName))
            qCDebug(lcDataRepository)
                << QStringLiteral("Failed deleting file %1 during destruction of ZFilesSet").arg(mFileName);
    }
    if (mParameters != nullptr && ZData::RunParameterControl() == mParameters)
        mParameters->RunParameterValueChangedEvent.RemoveDelegate(
            ZFileSetNs::ParameterDelegate(this, &ZFileSet::OnRunParameterValueChanged));
    mID = ZData::NullSetID;
}

bool ZFileSet::IsInStagingVideoFolder(const QString& path)
{
    return ZStagingFiles::IsInStagingFolder(path, ZModuleInstance::StagingVideos);
}

void ZFileSet::SetFileName(const QString& path)
{
    if (QFileInfo(QFileInfo(path).absolutePath()).absoluteFilePath()
        != ZModuleInstance::GetExperimentStagingPath(ZModuleInstance::StagingVideos).absolutePath())
        qCDebug(lcDataRepository) << QStringLiteral(
            "Error: Attempt to set ZFileSet File Name outside of Experiment Staging Area!");
    if (path == mFileName)
        return;
    mFileName = path;
    mRelativeFileName = ZModuleInstance::GetRelativeStagingFilePath(
        ZModuleInstance::StagingVideos, QFileInfo(path).fileName());
}

void ZFileSet::Save(QDomElement& element)
{
    element.setAttribute(QStringLiteral("Name"), mName);
    element.setAttribute(QStringLiteral("FileSetID"), mID.toString());
    DomUtils::WriteInt(element, QStringLiteral("FileSetDataGroupNumber"), mGroupNumber);
    element.setAttribute(QStringLiteral("FileName"), mRelativeFileName);
    DomUtils::WriteBool(element, QStringLiteral("FileSetReadOnly"), mReadOnly);
    if (mSyncOffset != 0.0) {
        if (ZFileSetNs::IsSuspiciousOffset(mSyncOffset))
            qCDebug(lcDataRepository) << QStringLiteral("Suspicious Sync offset in ZFileSet::Save!!!");
        DomUtils::WriteDouble(element, QStringLiteral("FileSetSyncOffset"), mSyncOffset);
    }
    QDomElement symbol = element.ownerDocument().createElement(QStringLiteral("DataSymbol"));
    mSymbol.Save(symbol);
    element.appendChild(symbol);
}

void ZFileSet::Open(QDomElement& element)
{
    mName = element.attribute(QStringLiteral("Name"));
    const QUuid id(element.attribute(QStringLiteral("FileSetID")));
    mID = ExperimentUID(id);
    bool numberRead = false;
    const unsigned int number
        = element.attribute(QStringLiteral("FileSetDataGroupNumber")).toUInt(&numberRead);
    mGroupNumber = numberRead ? number : 0;
    DomUtils::ReadBool(element, QStringLiteral("FileSetReadOnly"), mReadOnly);
    mSyncOffset = 0.0;
    if (element.hasAttribute(QStringLiteral("FileSetSyncOffset"))) {
        DomUtils::ReadDouble(element, QStringLiteral("FileSetSyncOffset"), mSyncOffset);
        if (ZFileSetNs::IsSuspiciousOffset(mSyncOffset))
            mSyncOffset = 0.0;
    }

    // The file must be a plain name in the staging video folder: a name
    // from the file never reaches, nor removes, anything outside it.
    const QString relative
        = element.attribute(QStringLiteral("FileName")).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString absolute = ZStagingFiles::ResolveRelativeName(relative, ZModuleInstance::StagingVideos);
    if (!absolute.isEmpty()) {
        mRelativeFileName = relative;
        mFileName = absolute;
    } else {
        if (!relative.isEmpty())
            qCWarning(lcDataRepository)
                << "Video file name outside the staging video folder refused:" << relative;
        mRelativeFileName.clear();
        mFileName.clear();
    }

    QDomElement symbol = element.firstChildElement(QStringLiteral("DataSymbol"));
    if (!symbol.isNull())
        mSymbol.Open(symbol);
}
