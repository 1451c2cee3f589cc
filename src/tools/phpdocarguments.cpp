/*
 * Turns a documentation request into a flat argument list: script, output folder and style first,
 * then either the joined file list or the input folder, and last the title if one is set.
 */
#include "tools/phpdocarguments.h"

QStringList PhpDocArguments(const TPhpDocRequest &request, QString *error)
{
    QStringList arguments = {request.Script, QStringLiteral("-t"), request.OutputDir,
                             QStringLiteral("-o"), request.Style};
    if (request.UseFiles) {
        for (const QString &file : request.Files)
            if (file.contains(u',')) {
                if (error)
                    *error = QStringLiteral("The file name \"%1\" holds a comma, which the "
                                            "phpDocumentor file list cannot carry. Rename the "
                                            "file or document its folder instead.")
                                 .arg(file);
                return {};
            }
        // Files a.php and b.php become the single argument "a.php,b.php"; an empty list still adds
        // -f, followed by an empty value.
        arguments << QStringLiteral("-f") << request.Files.join(u',');
    } else {
        arguments << QStringLiteral("-d") << request.InputDir;
    }
    if (!request.Title.isEmpty())
        arguments << QStringLiteral("-ti") << request.Title;
    return arguments;
}
