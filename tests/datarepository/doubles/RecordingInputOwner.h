#pragma once

#include "datarepository/adapters/IInputOwner.h"
#include "datarepository/adapters/ZDataInput.h"
#include "datarepository/interfaces/ZDataEventArgs.h"

#include <QString>
#include <QStringList>

#include <vector>

// An input owner that writes every notification it gets, in order, as one
// line ("<what> <details>"), remembers which input sent it and the last
// argument records, and answers its queries from settable fields.
class RecordingInputOwner : public IInputOwner
{
public:
    QStringList lines;
    std::vector<ZDataInput*> senders;

    // Answers.
    bool alignmentComplete = true;
    ExperimentUID errorInputDataSet;
    // What GetErrorInputDataSet was asked.
    int askedInputIndex = -2;
    int askedSide = -1;
    ZDataToken askedToken;

    // The last records received.
    ZStatisticsInfo lastStatistics;
    ZData::ZErrorOptionsChangedEventArgs lastErrorOptions { -2, false, false,
        ZData::ErrorUncertaintyValue::Maximum, 0.0, -1 };
    int numberFormatterChanges = 0;
    bool lastFormatterDefault = false;
    ZNumberFormatter lastNewFormatter;
    int lastRolledBackRow = -2;

    void NotifyDataSetAdded(ZDataInput& input, ZData::ZDataSetAddedEventArgs&) override
    {
        Heard(input, "set added");
    }
    void NotifyDataSetDeleted(ZDataInput& input, ZData::ZDataSetDeletedEventArgs&) override
    {
        Heard(input, "set deleted");
    }
    void NotifyBaseUnitChanged(ZDataInput& input, ZData::ZUnitChangedEventArgs&) override
    {
        Heard(input, "base unit");
    }
    void NotifyDataSourceDeleted(ZDataInput& input, ZData::ZDataSourceDeletedEventArgs&) override
    {
        Heard(input, "source deleted");
    }
    void NotifyDataSourceTypeChanging(ZDataInput& input, ZData::ZDataSourceTypeChangingArgs&) override
    {
        Heard(input, "type changing");
    }
    void NotifyDataValuesChanged(ZDataInput& input, ZData::ZDataChangedEventArgs& args) override
    {
        Heard(input,
            QStringLiteral("values %1-%2 a%3").arg(args.mFirstIndex).arg(args.mLastIndex).arg(args.mAction));
    }
    void NotifyDataAttributeChanged(ZDataInput& input, ZData::ZDataChangedEventArgs&) override
    {
        Heard(input, "attribute");
    }
    void NotifyFrameStarted(ZDataInput& input) override { Heard(input, "frame started"); }
    void NotifyFrameDone(ZDataInput& input) override { Heard(input, "frame done"); }
    void NotifyUsageDataTypeChanged(ZDataInput& input, ZData::ZDataTypeChangedEventArgs&) override
    {
        Heard(input, "usage type");
    }
    void NotifyStatisticsChanged(ZDataInput& input, ZData::ZDataStatsEventArgs& args) override
    {
        lastStatistics = args.mInfo;
        Heard(input, "statistics");
    }
    void NotifyNumberFormatterChanged(
        ZDataInput& input, ZData::ZInputNumberFormatterChangedEventArgs& args) override
    {
        ++numberFormatterChanges;
        lastFormatterDefault = args.mDefault;
        lastNewFormatter = args.mNew;
        Heard(input, "formatter");
    }
    void NotifyMeasurementDataSetSingletonValueChanged(
        ZDataInput& input, ZData::ZDataSetSingletonValueChangedEventArgs&) override
    {
        Heard(input, "singleton");
    }
    void NotifyMeasurementIndependentVariableTypeChanged(
        ZDataInput& input, ZData::ZIndependentVariableTypeChangedEventArgs&) override
    {
        Heard(input, "independent type");
    }
    void NotifyErrorOptionsChanged(ZDataInput& input, ZData::ZErrorOptionsChangedEventArgs& args) override
    {
        lastErrorOptions = args;
        Heard(input,
            QStringLiteral("error options i%1 v%2 c%3 s%4 t%5")
                .arg(args.mInputIndex)
                .arg(int(args.mErrorVisibility))
                .arg(int(args.mUncertaintyChanged))
                .arg(int(args.mUncertaintySide))
                .arg(args.mUncertaintyType));
    }
    void GetListOfIndependentTypeMeasurements(QList<ZData::IIndependentMeasurement*>&) override { }
    int GetOwnerGenericTokenMode() override { return 0; }
    bool IsAlignmentComplete() override { return alignmentComplete; }
    bool AnyInputHasSelections() override { return false; }
    ExperimentUID GetErrorInputDataSet(
        int inputIndex, ZData::ErrorUncertaintyValue::Enum side, const ZDataToken& token) override
    {
        askedInputIndex = inputIndex;
        askedSide = side;
        askedToken = token;
        return errorInputDataSet;
    }
    void NotifyBufferedDataRolledBack(ZDataInput& input, int lastGoodRow) override
    {
        lastRolledBackRow = lastGoodRow;
        Heard(input, QStringLiteral("rolled back to %1").arg(lastGoodRow));
    }

private:
    void Heard(ZDataInput& input, const QString& line)
    {
        senders.push_back(&input);
        lines.append(line);
    }
    void Heard(ZDataInput& input, const char* line) { Heard(input, QString::fromLatin1(line)); }
};
