#include "propertybrowser/factories/ZEditorFactoryBase.h"

ZEditorFactoryBase::ZEditorFactoryBase(QObject* parent)
    : QtAbstractEditorFactoryBase(parent)
{ }

ZEditorFactoryBase::~ZEditorFactoryBase() = default;

void ZEditorFactoryBase::slotEditorDestroyed(QObject*) { }

void ZEditorFactoryBase::slotPropertyChanged(QtProperty*) { }

void ZEditorFactoryBase::slotReinitializePropertyUI(QtProperty*) { }

void ZEditorFactoryBase::slotSetValue() { }
