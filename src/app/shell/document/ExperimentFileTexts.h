#pragma once

// Numbers of the experiment file's texts in the string file.
namespace ExperimentFileTexts {

enum : unsigned int {
    PageTemplateCaption = 10004,
    FileErrorTitle = 10145,
    SavingLabel = 10146,
    Untitled = 10398,
    ProductName = 10399,
    OpenNoteTitle = 13173,
    NewerFileLine1 = 13238,
    NewerFileLine2 = 13239,
    SaveErrorTitle = 13580,
    SaveErrorText = 13581,
    SaveErrorHint = 13582,
    NewerFileTitle = 15083,
    DuplicateNumberedName = 12980,
    DuplicateSuffixName = 12981,
    // Why an experiment file could not be opened or written.
    NotAnExperiment = 20201,
    HostileEntry = 20202,
    TooLarge = 20203,
    Unsupported = 20204,
    CannotUnpack = 20205,
    CannotWriteFile = 20206
};

} // namespace ExperimentFileTexts
