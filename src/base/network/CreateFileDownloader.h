#pragma once

class IFileDownloader;

// Creates the application's file downloader as a Qt child of the application
// object, which owns and deletes it; the caller keeps only the pointer. Call
// after the application object exists, on its thread.
IFileDownloader* CreateFileDownloader();
