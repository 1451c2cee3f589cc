/*
 * Rethrows a stored exception to find its type and turn it into text; a null pointer gives an
 * empty string.
 */
#include "base/velmoraerror.h"

QString ExceptionMessage(const std::exception_ptr &failure)
{
    if (!failure)
        return QString();
    try {
        std::rethrow_exception(failure);
    } catch (const EVelmoraError &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
