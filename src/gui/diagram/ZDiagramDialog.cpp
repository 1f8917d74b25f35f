#include "gui/diagram/ZDiagramDialog.h"

#include "base/text/ZResourceManager.h"
#include "gui/diagram/ZDiagramScene.h"

#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace ZDiagramDialogNs {

// The view scale of an entry like "100%": a fortieth of the percentage.
constexpr double kPercentPerScaleUnit = 250.0;

QString Text(unsigned int id)
{
    return ZResourceManager::sInstance.LoadStringResource(id);
}

} // namespace ZDiagramDialogNs

ZDiagramDialog::ZDiagramDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    Initialize();
}

ZDiagramDialog::ZDiagramDialog(
    Qt::Orientation orientation, DiagramAlignment::Enum alignment, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    Initialize();
    mScene->SetOrientation(orientation);
    if (orientation == Qt::Horizontal)
        mOrientationBox->setCurrentIndex(1);
    mAlignmentBox->setCurrentIndex(static_cast<int>(alignment));
    mScene->SetAlignment(alignment);
}

ZDiagramDialog::~ZDiagramDialog()
{
    mView->setScene(nullptr);
    delete mScene;
}

void ZDiagramDialog::Initialize()
{
    mToolBar = new QToolBar(this);
    mScaleBox = new QComboBox(mToolBar);
    mScaleBox->addItems({ QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
        QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%") });
    mScaleBox->setCurrentIndex(1);
    mOrientationBox = new QComboBox(mToolBar);
    mOrientationBox->addItems({ ZDiagramDialogNs::Text(17135), ZDiagramDialogNs::Text(17136) });
    mAlignmentBox = new QComboBox(mToolBar);
    mAlignmentBox->addItems({ ZDiagramDialogNs::Text(17137), ZDiagramDialogNs::Text(17138),
        ZDiagramDialogNs::Text(17139), ZDiagramDialogNs::Text(17140) });
    mAlignmentBox->setCurrentIndex(1);
    mToolBar->addWidget(new QLabel(ZDiagramDialogNs::Text(17132), mToolBar));
    mToolBar->addWidget(mScaleBox);
    mToolBar->addWidget(new QLabel(ZDiagramDialogNs::Text(17133), mToolBar));
    mToolBar->addWidget(mOrientationBox);
    mToolBar->addWidget(new QLabel(ZDiagramDialogNs::Text(17134), mToolBar));
    mToolBar->addWidget(mAlignmentBox);
    connect(mScaleBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ZDiagramDialog::OnSceneScaleIntChanged);
    connect(mOrientationBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ZDiagramDialog::OnSceneOrientationChanged);
    connect(mAlignmentBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ZDiagramDialog::OnSceneAlignmentChanged);

    mScene = new ZDiagramScene(nullptr);
    mScene->setSceneRect(0, 0, 5000, 5000);
    mView = new QGraphicsView(mScene, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mToolBar);
    layout->addWidget(mView);
    setWindowTitle(ZDiagramDialogNs::Text(17131));
    OnSceneScaleChanged(QStringLiteral("25%"));
}

void ZDiagramDialog::OnSceneScaleChanged(const QString& text)
{
    const int percentAt = text.indexOf(QLatin1Char('%'));
    bool ok = false;
    const double percent = text.left(percentAt < 0 ? text.size() : percentAt).trimmed().toDouble(&ok);
    if (!ok)
        return;
    const double factor = percent / ZDiagramDialogNs::kPercentPerScaleUnit;
    const QTransform current = mView->transform();
    QTransform scaled = QTransform::fromTranslate(current.dx(), current.dy());
    scaled.scale(factor, factor);
    mView->setTransform(scaled);
}

void ZDiagramDialog::OnSceneScaleIntChanged(int index)
{
    OnSceneScaleChanged(mScaleBox->itemText(index));
}

void ZDiagramDialog::OnSceneOrientationChanged(int index)
{
    if (index == 0)
        mScene->SetOrientation(Qt::Vertical);
    else if (index == 1)
        mScene->SetOrientation(Qt::Horizontal);
}

void ZDiagramDialog::OnSceneAlignmentChanged(int index)
{
    if (index < DiagramAlignment::Near || index > DiagramAlignment::BinaryTree)
        return;
    mScene->SetAlignment(static_cast<DiagramAlignment::Enum>(index));
}
