// The FTP connections' module: libcurl's calls, loaded with the first FTP connection
// (remotefs/fsftpconnectionftp.cpp).
#include "remotefs/curlapi.h"

extern "C" Q_DECL_EXPORT const TCurlApi *VelmoraFtpModule()
{
    // Once, before the first handle, as libcurl asks.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(init);
    static const TCurlApi api{curl_easy_init,     curl_easy_cleanup, curl_easy_reset,
                              curl_easy_setopt,   curl_easy_perform, curl_easy_getinfo,
                              curl_easy_strerror, curl_slist_append, curl_slist_free_all};
    return &api;
}
