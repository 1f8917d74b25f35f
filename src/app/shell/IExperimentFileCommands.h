#pragma once

#include <QString>

// What the main window's file commands ask of the application object and its
// experiment document: replace, open and save the experiment, and the
// document's state that decides whether Save may write in place. The
// application registers its own (LorvantaApp); tests give the window a
// recording double. While none is set the window offers no file command.
class IExperimentFileCommands
{
public:
    virtual ~IExperimentFileCommands() = default;

    // A new, empty experiment (the derivative preferences go to the hub too).
    virtual void NewExperiment() = 0;
    // Replaces the experiment by the file; reports its own errors to the
    // user and answers whether the file was opened.
    virtual bool OpenExperiment(const QString& path, bool quickStart, int entryButton) = 0;
    // Writes the experiment to the document's path; false when it failed
    // (the user has been told).
    virtual bool SaveExperiment() = 0;
    // Writes the current page as a page template.
    virtual bool SavePageTemplate() = 0;

    // The document's path, or the untitled text when it has none.
    virtual QString GetPathName() const = 0;
    // Whether the document has a path of its own (not untitled).
    virtual bool HasPathName() const = 0;
    virtual void SetPathName(const QString& path) = 0;
    // Made by importing a file of another format.
    virtual bool IsImported() const = 0;
    // Opened as a quick-start experiment.
    virtual bool IsQuickStart() const = 0;
};
