/*
 * Writes and reads clipboard content through Qt's mime data: plain text goes through Qt's text
 * calls as UTF-8, and other formats are carried as raw bytes.
 */
#include "ui/toolkit/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void SetClipboardFormats(const std::vector<ClipboardFormat>& formats)
{
    auto* pData = new QMimeData;
    for (const ClipboardFormat& format : formats) {
        // The explicit size keeps zero bytes inside the content.
        const QByteArray bytes(format.strBytes.data(), static_cast<qsizetype>(format.strBytes.size()));
        if (format.strMimeType == "text/plain")
            pData->setText(QString::fromUtf8(bytes));
        else
            pData->setData(QString::fromStdString(format.strMimeType), bytes);
    }
    // The clipboard takes ownership of pData, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(pData);
}

// strBytes is written only on success; a failed read leaves the caller's value as it was.
bool GetClipboardFormat(const std::string& strMimeType, std::string& strBytes)
{
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    if (!pData)
        return false;
    if (strMimeType == "text/plain") {
        if (!pData->hasText())
            return false;
        const QByteArray utf8 = pData->text().toUtf8();
        strBytes.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
        return true;
    }
    const QString type = QString::fromStdString(strMimeType);
    if (!pData->hasFormat(type))
        return false;
    const QByteArray bytes = pData->data(type);
    strBytes.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}
