#pragma once

#include <QString>

#include <curl/curl.h>

// The calls of libcurl that the FTP connections make. The module that links libcurl
// (modules/ftpmodule.cpp) hands them out, so that the program maps libcurl and the
// libraries it needs only once an FTP account is used.
struct TCurlApi
{
    decltype(&curl_easy_init) EasyInit;
    decltype(&curl_easy_cleanup) EasyCleanup;
    decltype(&curl_easy_reset) EasyReset;
    decltype(&curl_easy_setopt) EasySetopt;
    decltype(&curl_easy_perform) EasyPerform;
    decltype(&curl_easy_getinfo) EasyGetinfo;
    decltype(&curl_easy_strerror) EasyStrerror;
    decltype(&curl_slist_append) SlistAppend;
    decltype(&curl_slist_free_all) SlistFreeAll;
};

#define VELMORA_FTP_MODULE_ENTRY "VelmoraFtpModule"

// The calls, with the module loaded (and libcurl set up) on the first use; nullptr
// with the reason in error when the module or libcurl is missing.
const TCurlApi *CurlApi(QString *error = nullptr);
