#pragma once

#include "gui/api/IDiagramScene.h"

#include <QDialog>

class QComboBox;
class QGraphicsView;
class QToolBar;
class ZDiagramScene;

// Shows a diagram scene with controls for scale, orientation and
// alignment. Owns its scene.
class ZDiagramDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZDiagramDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ZDiagramDialog(Qt::Orientation orientation, DiagramAlignment::Enum alignment, QWidget* parent = nullptr,
        Qt::WindowFlags flags = Qt::WindowFlags());
    ~ZDiagramDialog() override;

    ZDiagramScene* GetScene() const { return mScene; }
    QGraphicsView* GetView() const { return mView; }
    QComboBox* GetScaleBox() const { return mScaleBox; }
    QComboBox* GetOrientationBox() const { return mOrientationBox; }
    QComboBox* GetAlignmentBox() const { return mAlignmentBox; }

public slots:
    void OnSceneScaleChanged(const QString& text);
    void OnSceneScaleIntChanged(int index);
    void OnSceneOrientationChanged(int index);
    void OnSceneAlignmentChanged(int index);

private:
    void Initialize();

    ZDiagramScene* mScene = nullptr;
    QGraphicsView* mView = nullptr;
    QToolBar* mToolBar = nullptr;
    QComboBox* mScaleBox = nullptr;
    QComboBox* mOrientationBox = nullptr;
    QComboBox* mAlignmentBox = nullptr;
};
