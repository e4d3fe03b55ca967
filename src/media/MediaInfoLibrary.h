#pragma once

#include <cstddef> // MediaInfo's header uses size_t without including it

// MediaInfo's static header declares the wide-character functions only when
// UNICODE is defined; the narrow ones would pass file names through the
// library's idea of the local code page.
#ifndef UNICODE
#define UNICODE
#endif
#include <MediaInfoDLL/MediaInfoDLL_Static.h>

#include <QString>

// The functions of the MediaInfo library this program calls, found in the
// library when a media file is first analysed. Linked at build time, the
// library and what it brings along (curl, TLS, Kerberos, LDAP …) were loaded
// and initialised at every start of the program, ~20 ms of the time to the
// first page, for a feature used only when a file is read.
struct TMediaInfoLibrary {
    decltype(&::MediaInfo_New) New = nullptr;
    decltype(&::MediaInfo_Delete) Delete = nullptr;
    decltype(&::MediaInfo_Open) Open = nullptr;
    decltype(&::MediaInfo_Close) Close = nullptr;
    decltype(&::MediaInfo_Get) Get = nullptr;
    decltype(&::MediaInfo_Open_Buffer_Init) Open_Buffer_Init = nullptr;
    decltype(&::MediaInfo_Open_Buffer_Continue) Open_Buffer_Continue = nullptr;
    decltype(&::MediaInfo_Open_Buffer_Continue_GoTo_Get) Open_Buffer_Continue_GoTo_Get = nullptr;
    decltype(&::MediaInfo_Open_Buffer_Finalize) Open_Buffer_Finalize = nullptr;
};

// The library, loaded on the first call and kept for the process (any thread
// may call). Null when it cannot be loaded or lacks one of the functions;
// `problem` then says why, in Chinese, for the user.
const TMediaInfoLibrary* MediaInfoLibrary(QString* problem = nullptr);
