#ifndef CWEBVIEWPAGES_H
#define CWEBVIEWPAGES_H

#include <QByteArray>
#include <QString>

// The web pages that the service serves for the program's embedded views
// under /webView/: the feedback page and the channel script it loads (a page
// served over http cannot read the program's own resources), and the
// competition invitation page that hands a room to the program.
class CWebViewPages
{
public:
    CWebViewPages() = delete;

    // The page at that path with its content type; false for other paths.
    static bool find(const QString &path, QByteArray *body, QByteArray *contentType);
};

#endif // CWEBVIEWPAGES_H
