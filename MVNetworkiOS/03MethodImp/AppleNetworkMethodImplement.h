/*
 * Gives the library a method object that does no network work. MVNetworkMethod makes one for every
 * provider number but 0, so callers can use the same interface without testing which provider is
 * set. Settings are dropped and each request method returns null at once, which is the only sign a
 * caller gets that nothing was started.
 */
#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkMethodInterface.h"

namespace mvnetwork {

// The placeholder method object of every provider other than 0: it accepts
// every operation, starts nothing, calls no callback and returns no task.
class AppleNetworkMethodImplement : public MVNetworkMethodInterface
{
public:
    void setCanAcceptUnTrustCer(bool) override {}
    void setupHeader(const MVHeaders &) override {}
    void setTLSMinimumProtocolVersion(qint32) override {}

    // The callbacks come by value and are destroyed when the call ends, so code that waits for
    // success or failure must look at the null result instead.
    MVTask doPost(const QString &, quint64, const MVHeaders &, const QVariant &, MVProgressBlock, MVSuccessBlock,
                  MVFailureBlock, MVRefreshToken) override { return nullptr; }
    MVTask doReadOnlyPost(const QString &, quint64, const MVHeaders &, const QVariant &, MVProgressBlock,
                          MVSuccessBlock, MVFailureBlock, MVRefreshToken) override { return nullptr; }
    MVTask doGet(const QString &, quint64, const MVHeaders &, const QVariant &, MVProgressBlock, MVSuccessBlock,
                 MVFailureBlock, MVRefreshToken) override { return nullptr; }
    MVTask doHttpByMethod(const QString &, const QString &, quint64, const MVHeaders &, const QVariant &,
                          MVProgressBlock, MVProgressBlock, MVSuccessBlock, MVFailureBlock,
                          MVRefreshToken) override { return nullptr; }
    MVTask doHttpByRequest(const platform::HttpRequest &, MVProgressBlock, MVProgressBlock, MVSuccessBlock,
                           MVFailureBlock, MVRefreshToken) override { return nullptr; }
    // The destination block is not asked for a path, so no file is made.
    MVTask doDownload(const QString &, const QString &, const QString &, quint64, const MVHeaders &,
                      const QVariant &, MVDestinationBlock, MVProgressBlock, MVDownloadSuccessBlock,
                      MVFailureBlock, MVRefreshToken) override { return nullptr; }
    MVTask doUpload(const QString &, quint64, const MVHeaders &, const QVariant &, const MVMultipartFormDatas &,
                    MVProgressBlock, MVSuccessBlock, MVFailureBlock, MVRefreshToken) override { return nullptr; }
};

} // namespace mvnetwork
