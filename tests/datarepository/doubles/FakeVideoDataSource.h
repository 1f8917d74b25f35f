#pragma once

#include "datarepository/doubles/TrivialDataMeasurement.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "interface/api/IVideoMeasurement.h"

#include <QUuid>

// The owner a video set asks for its camera, measurement and data token;
// tests connect a measurement (or none) through mMeasurement.
class FakeVideoDataSource final : public TrivialDataMeasurement<ZData::IVideoDataSource>
{
public:
    explicit FakeVideoDataSource(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
        : TrivialDataMeasurement(id, ZData::DataSourceType::VideoFile)
    { }

    Drovek::IVideoMeasurement* mMeasurement = nullptr;

    void SetMeasurementName(const QString&) override { }
    void GetVideoDataSetList(QList<ZData::IDataInfo*>&) override { }
    Drovek::IVideoSensor* GetVideoSensor() override
    {
        return mMeasurement ? mMeasurement->GetSensor() : nullptr;
    }
    Drovek::IVideoMeasurement* GetVideoMeasurement() override { return mMeasurement; }
    ZData::IVideoFileDataSource* GetVideoFileDataSource() override { return nullptr; }
    ZData::IVideoSnapshotDataSource* GetVideoSnapshotDataSource() override { return nullptr; }
};
