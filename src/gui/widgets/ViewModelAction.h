#pragma once

#include <QAction>
#include <QVariant>

// The action behind the commands of the control bars' view models: enabling
// or showing it enables or shows every widget it was added to, each change is
// announced (also when the value did not change), and it carries a free tag.
// The state is exposed as Qt properties so that view models set it by name.
class ViewModelAction : public QAction
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE SetEnabled)
    Q_PROPERTY(bool visible READ isVisible WRITE SetVisible)
    Q_PROPERTY(QString text READ GetText WRITE SetText)
    Q_PROPERTY(QVariant tag READ GetTag WRITE SetTag)

public:
    explicit ViewModelAction(QObject* parent);
    ViewModelAction(const QString& text, QObject* parent);
    ViewModelAction(const QIcon& icon, const QString& text, QObject* parent);
    ~ViewModelAction() override;

    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    virtual QString GetText() const;
    virtual void SetText(const QString& text);
    QVariant GetTag() const { return mTag; }
    virtual void SetTag(const QVariant& tag);
    // Changes the checked state without toggled or triggered reaching anyone.
    void SetCheckedSilently(bool checked);

signals:
    void signalEnabledChanged(bool enabled);
    void signalVisibleChanged(bool visible);
    void signalTextChanged();
    // Declared for listeners; nothing here emits them.
    void signalIconChanged();
    void signalToolTipChanged();
    void signalTagChanged();

protected:
    // Called last by every constructor; subclasses set themselves up here.
    virtual void Initialize() { }

private:
    QVariant mTag;
};
