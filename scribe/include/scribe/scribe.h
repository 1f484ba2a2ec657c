// The log writer: the three functions the engine calls to keep its acceleration log.
// Paths and text are ANSI (GBK) byte strings; '\' and '/' both separate folders.
// No call keeps state; every call is safe from any thread and any process at once.
#pragma once

#include "platform/export.h"

// Creates `dir` and every missing folder above it. `file` is not used. Does nothing when
// `dir` already exists or is longer than 259 bytes; folders that cannot be created are
// passed over.
KESTRO_EXPORT void CreateLogDir(const char* dir, const char* file);

// Creates `dir`\`file` or cuts it to zero length.
KESTRO_EXPORT void EmptyLogFile(const char* dir, const char* file);

// Appends one line to `dir`\`file` (created when missing): the local time stamp
// "[yyyy-mm-dd hh:mm:ss:cc]", the printf-style message (at most 1023 bytes, longer ones are
// cut) and "\r\n". The line is lost silently when the file cannot be opened.
KESTRO_EXPORT void ScribeInfo(const char* dir, const char* file, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
