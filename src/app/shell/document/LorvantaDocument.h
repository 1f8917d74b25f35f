#pragma once

#include "app/shell/document/ZDocumentLoadEventArgs.h"
#include "base/events/ZEvent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class IWorkspace;
class QDomDocument;
class QDomElement;
class QDomNode;
class ZStagingFolder;

// The one experiment document of the process, owned by the application
// object. It owns the staging folder that holds the open experiment's data
// files, writes the whole experiment into one experiment file (a zip
// archive of "main.xml" and the data files its sections name) and reads it
// back. Each section of "main.xml" is written and read by its owner; the
// document fixes the container, the order of the owners and the header.
// Main thread only.
class LorvantaDocument
{
public:
    LorvantaDocument();
    ~LorvantaDocument();
    LorvantaDocument(const LorvantaDocument&) = delete;
    LorvantaDocument& operator=(const LorvantaDocument&) = delete;

    // Raised once after every successful open.
    ZEvent<LorvantaDocument&, ZDocumentLoadEventArgs&> DocumentLoaded;

    // The main window; not owned. Progress and the "Workspace" section go
    // through it; null while there is none.
    void SetWorkspace(IWorkspace* workspace) { mWorkspace = workspace; }

    // Deletes everything in the staging folder, hidden entries included,
    // and re-creates the staging sub-folders when asked.
    void ClearStagingFolder(bool recreateSubFolders);
    // A new, untitled experiment: staging folder emptied, no path.
    void NewDocument();

    // Writes the experiment to the path name, which must be set. Returns
    // true. Throws FileException when the archive cannot be written,
    // FileSaveOpenException when it cannot be put in place of the old file
    // (which is then left as it was) and lets ProgressCancelException pass.
    bool Save();
    // Replaces the experiment's content with the file's; call on a freshly
    // reset experiment. Returns true when "main.xml" was read. Throws
    // FileException when the file is not an experiment file, is damaged or
    // is refused, and ProgressCancelException when the user cancels or
    // declines a newer file. The staging folder may then hold part of the
    // file: the caller starts a new experiment.
    bool Open(const QString& path, bool isQuickStart, int entryButton);

    // Writes doc as "main.xml" of the staging folder (UTF-8, indent 1) and
    // sets path to it. Logs and returns false when the file cannot be
    // written.
    static bool WriteDocumentToMainFile(const QDomDocument& doc, QString& path);

    void ReadHeader(const QDomElement& header);
    void WriteHeader(QDomElement& header) const;
    // True when the file is newer than the program and the user declines
    // to open it.
    static bool CheckFileVersion(const QDomElement& header);
    // Whether a file of fileVersion is newer than programVersion, compared
    // number by number over the positions both have.
    static bool IsNewerVersion(const QString& programVersion, const QString& fileVersion);
    // The numbers of the first blank-separated word, split at points (a
    // part that is not a number gives 0); returns how many.
    static int ParseVersion(const QString& text, QList<int>& numbers);
    // Within each sensor, gives repeated measurement names a number.
    static void RenameDuplicateMeasurementNames();
    // Appends the non-empty "FileName" attributes below node, depth first.
    static void CollectFileNames(const QDomNode& node, QStringList& names);
    // Appends the staging paths of the video snapshot images.
    static void AddSnapshotFileNames(QStringList& names);

    // The path name, or the untitled text when there is none.
    QString GetPathName() const;
    void SetPathName(const QString& path) { mPathName = path; }
    bool IsUntitled() const { return mPathName.isEmpty(); }
    // True when untitled, else whether the file may be written.
    bool IsWritable() const;
    void RemoveProgressDialog();

    bool IsImported() const { return mImported; }
    bool IsQuickStart() const { return mQuickStart; }
    bool HasCompletionMessage() const { return mHasCompletionMessage; }
    const QString& GetCompletionMessage() const { return mCompletionMessage; }
    bool IsOpening() const { return mOpening; }
    const QString& GetFileVersion() const { return mFileVersion; }
    const QString& GetImportedFileName() const { return mImportedFileName; }
    // Absolute path of the staging folder; empty when it could not be made.
    QString GetStagingPath() const;

private:
    void SaveSections(QDomDocument& doc, QDomElement& root);
    void OpenSections(QDomElement& root);

    std::unique_ptr<ZStagingFolder> mStaging;
    QString mFileVersion;
    QString mPathName;
    QString mImportedFileName;
    IWorkspace* mWorkspace = nullptr;
    QString mCompletionMessage;
    bool mOpening = false;
    bool mImported = false;
    bool mHasCompletionMessage = false;
    bool mIgnoreSavedNames = false;
    bool mQuickStart = false;
};
