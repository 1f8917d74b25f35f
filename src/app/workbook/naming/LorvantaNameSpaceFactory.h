#pragma once

#include "datacommon/naming/ZNamespaceFactory.h"

#include <QString>

// The application's namespace factory: default names of runs, trials,
// calculations, pages and the other numbered objects from the string files,
// the special names of the run namespace, and data-source names made unique
// against the repository. Installed once at start-up in
// Namespaces::ZNamespaceFactory::sInstance.
class LorvantaNameSpaceFactory : public Namespaces::ZNamespaceFactory
{
public:
    // Namespaces of the application, beside the shared ones of Namespace.
    static const QString Calculation;
    static const QString CalcConstant;
    static const QString ModelRange;
    static const QString WorkbookPage;
    static const QString UserEnteredData;
    static const QString TextEntry;
    static const QString HistogramSnapshot;
    static const QString FFTSnapshot;
    static const QString ScopeSnapshot;
    static const QString SGFreqExp;
    static const QString SGPhaseExp;
    static const QString SGDutyCycleExp;
    static const QString SGAmplExp;
    static const QString SGDCVExp;
    static const QString SGSwitchExp;
    static const QString TrackedObject;
    static const QString VDThrustExp;
    static const QString GenSwitchExp;
    static const QString QNPowerExp;

    // Reads the name patterns from the string files, once.
    LorvantaNameSpaceFactory();

    using Namespaces::ZNamespaceFactory::GetDefaultName;
    QString GetDefaultName(const QString& nameSpace) const override;
    QString GetNullObjectName(const QString& nameSpace) const override;
    QString GetCommonObjectName(const QString& nameSpace) const override;
    // True when no measurement of the repository has the name (long names);
    // true as well while there is no repository.
    bool ValidateNameIsUnique(QString& name) const override;
};
