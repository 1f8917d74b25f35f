#pragma once

#include "interface/api/IDataStreamProvider.h"
#include "interface/doubles/FakeHub.h"

#include <QVector>

#include <initializer_list>

// A data stream that a test drives by hand: each call raises one event, as
// the hub's data poll would on the main thread.
class FakeDataStreamProvider final : public Drovek::IDataStreamProvider
{
public:
    struct Sample
    {
        double independent;
        double dependent;
    };

    // One block of (independent, dependent) samples through NewData.
    void SendBlock(const QVector<Sample>& samples) { Fire(NewData, samples); }
    void SendBlock(std::initializer_list<Sample> samples) { SendBlock(QVector<Sample>(samples)); }
    // count samples starting at independent value start, step apart; the
    // dependent value of each is its independent value times 10.
    void SendRamp(double start, double step, int count)
    {
        QVector<Sample> samples;
        for (int i = 0; i < count; ++i)
            samples.append({ start + step * i, (start + step * i) * 10.0 });
        SendBlock(samples);
    }
    // A block whose pointer is null, as a misbehaving source might send.
    void SendNullBlock(int count)
    {
        Drovek::ZNewDataEventArgs args(nullptr, count, nullptr);
        NewData.Fire(*this, args);
    }

    void SendDefault(const QVector<Sample>& samples) { Fire(DefaultData, samples); }

    void SendBurstStarted()
    {
        Drovek::MeasurementEventArgs args(nullptr);
        TriggerFired.Fire(mHub, args);
    }
    void SendBurstDone()
    {
        Drovek::MeasurementEventArgs args(nullptr);
        TriggerFrameDone.Fire(mHub, args);
    }

    int NewDataSubscribers() const { return NewData.GetDelegateCount(); }
    int SubscriberCount() const
    {
        return NewData.GetDelegateCount() + TriggerFired.GetDelegateCount()
            + TriggerFrameDone.GetDelegateCount() + DefaultData.GetDelegateCount();
    }

private:
    void Fire(ZEvent<Drovek::IDataStreamProvider&, Drovek::ZNewDataEventArgs&>& event,
        const QVector<Sample>& samples)
    {
        QVector<ZPointEx<double>> points;
        points.reserve(samples.size());
        for (const Sample& sample : samples)
            points.append(ZPointEx<double>(sample.independent, sample.dependent));
        Drovek::ZNewDataEventArgs args(points.isEmpty() ? nullptr : points.data(), points.size(), nullptr);
        event.Fire(*this, args);
    }

    // The sender of the burst events.
    FakeHub mHub;
};
