#pragma once

#include <QString>

// A program version of four numbers, most significant first: major, minor,
// build and revision. It has no ordering of its own; whoever compares
// versions decides which parts count.
class ZVersion
{
public:
    ZVersion() = default;

    // Splits the text at "." and reads the first four parts as decimal
    // numbers; a missing or non-numeric part gives 0 ("2.5.1.42" gives
    // 2, 5, 1, 42; "3.1" gives 3, 1, 0, 0). Not explicit, so that the text of
    // fromResource() converts where a version is wanted.
    ZVersion(const QString& text);

    // This build's version text: the short version, ".", the build number
    // (for example "0.1.0.7"); both come from the build configuration.
    static QString fromResource();

    int GetMajor() const { return mMajor; }
    int GetMinor() const { return mMinor; }
    int GetBuild() const { return mBuild; }
    int GetRevision() const { return mRevision; }

    // "%1.%2.%3.%4" and the first three numbers "%1.%2.%3".
    QString ToString() const;
    QString ToShortString() const;

    static const ZVersion Null;

private:
    qint32 mMajor = 0;
    qint32 mMinor = 0;
    qint32 mBuild = 0;
    qint32 mRevision = 0;
};

inline const ZVersion ZVersion::Null {};
