#pragma once

#include "datacommon/tokens/ZDataTokenProperty.h"
#include "datarepository/parameters/ZDataSummaryDefinition.h"

#include <QString>
#include <QWidget>

class QMenu;
class QtProperty;
class ZDataSummary;
class ZToolButton;

// The editor of data-token properties: a button whose menu lists the
// measurements the experiment holds (sensors, optionally user-entered and
// sense-and-control measurements, calculations, snapshots), rebuilt each
// time it opens. A property tied to an interface lists only that
// interface's sensor measurements; one that asks for hardware triggering
// only measurements that support it. Commits each chosen entry, also the
// held one again.
class ZDataTokenEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ZDataTokenEditor(QWidget* parent = nullptr);
    ~ZDataTokenEditor() override;

    void Initialize(QtProperty* property, const QVariant& value);
    void SetValue(const QVariant& value);
    ZDataTokenProperty GetValue() const { return mValue; }
    void SelectItem(const ZDataTokenProperty& token);
    bool BelongsToDataTokenPropertyInterface(ZDataSummary* node) const;

    // Shown while no measurement is chosen; the application replaces it
    // with its own text at start-up.
    static QString sInitialText;

signals:
    void ValueChanged();

public slots:
    void SlotMenuAboutToShow();

private slots:
    void actionTriggered();

private:
    // The name-and-unit text of the token's data source; empty when the
    // repository does not know it.
    static QString SourceText(const ZDataToken& token);
    void AddSourceAction(ZDataSummary* node, bool withUnit);

    ZDataTokenProperty mValue;
    ZDataSummaryDefinition mDefinition;
    ZToolButton* mButton = nullptr; // a child
    QMenu* mMenu = nullptr; // owned
    bool mShowUEDMeasurements = false;
    bool mShowOnlyHWTriggered = false;
};
