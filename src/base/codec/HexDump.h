#pragma once

// Writes size bytes at data to the debug log as a hexadecimal dump, 16 bytes
// a line: "oooo: " with the line's byte offset, then per position "hh " (or
// three blanks past the end), then the 16 characters, printable ASCII as
// itself, any other byte as "." and positions past the end as blanks.
// Nothing for null data or a size below 1. Device drivers and the firmware
// updater dump their traffic with it.
void qHexDump(const void* data, int size);
