/*
 * Reads a media file through TGetMediaInfo and prints its format record and audio tracks as
 * indented JSON, with the subtitle languages of its folder on request. The three helpers turn the
 * record types into JSON objects keyed by the field names of those types. Any message the reader
 * would show in a window makes the verb fail instead of printing partial data.
 */
#include "cli/CliVerbs.h"

#include "app/UserPrompt.h"
#include "media/GetMediaInfo.h"
#include "media/SubtitleLanguages.h"
#include "platform/PathUtils.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString Usage = QStringLiteral("用法: yingxia-cli mediainfo 文件 [--subtitles]");

QJsonObject FormatToJson(const TMediaFormat& format) {
    return {{QStringLiteral("FileFormat"), format.FileFormat},
            {QStringLiteral("VideoFormat"), format.VideoFormat},
            {QStringLiteral("OverallBitRate"), format.OverallBitRate},
            {QStringLiteral("OverallBitRate_Max"), format.OverallBitRate_Max},
            {QStringLiteral("DPI"), format.DPI},
            {QStringLiteral("AspectRatio"), format.AspectRatio},
            {QStringLiteral("FrameRate"), format.FrameRate},
            {QStringLiteral("ScanType"), format.ScanType}};
}

QJsonArray AudioToJson(const TAudioList& tracks) {
    QJsonArray list;
    for (const TAudio& track : tracks)
        list.append(QJsonObject{{QStringLiteral("Format"), track.Format},
                                {QStringLiteral("BitRate"), track.BitRate},
                                {QStringLiteral("Channel"), track.Channel},
                                {QStringLiteral("Language"), track.Language}});
    return list;
}

QJsonArray SubtitlesToJson(const TSubList& subtitles) {
    QJsonArray list;
    for (const TSubTitle& subtitle : subtitles)
        list.append(QJsonObject{{QStringLiteral("ID"), subtitle.ID},
                                {QStringLiteral("Name"), subtitle.Name}});
    return list;
}

} // namespace

// Prints a media file's technical data as the catalogue stores it for a copy,
// as JSON: the format record, the audio tracks and, with --subtitles, the
// subtitle languages the file names of the file's folder show.
int RunMediaInfoVerb(TCliContext& context, const QStringList& args) {
    QStringList rest = args;
    // --subtitles may stand anywhere and repeat; e.g. ["a.mkv", "--subtitles"] leaves ["a.mkv"]
    // with subtitles on.
    const bool withSubtitles = rest.removeAll(QStringLiteral("--subtitles")) > 0;
    if (rest.size() != 1)
        return context.fail(Usage);
    const QString file = rest.first();
    // Only a regular file passes; a folder or a missing path fails here.
    if (!QFileInfo(file).isFile())
        return context.fail(QStringLiteral("找不到文件 %1").arg(file));

    // The catalogue names the audio languages (without one they stay ISO
    // codes); the subtitle languages need it.
    const std::unique_ptr<TDatabase> catalogue =
        withSubtitles ? context.openCatalogue() : context.openCatalogueIfPresent();
    // Records every message the reader would show, so it can be turned into an error below.
    TRecordingPrompt prompt;
    // catalogue.get() is null when openCatalogueIfPresent found no catalogue.
    const TGetMediaInfo mediaInfo(file, prompt, catalogue.get());
    // Only the first recorded message is reported, with Windows line breaks made plain newlines.
    if (!prompt.shown.isEmpty())
        return context.fail(
            prompt.shown.first().text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Only the last path component is printed, not the folder.
    QJsonObject json{{QStringLiteral("MediaFileName"), LastPathComponent(file)},
                     {QStringLiteral("MediaFormat"), FormatToJson(mediaInfo.MediaFormat())},
                     {QStringLiteral("AudioList"), AudioToJson(mediaInfo.AudioList())}};
    // Here the catalogue came from openCatalogue, which throws rather than return no database, so
    // it is never null.
    if (withSubtitles)
        json.insert(QStringLiteral("SubTitles"), SubtitlesToJson(DetectSubtitleLanguages(
                                                     *catalogue, QFileInfo(file).absolutePath())));
    context.out() << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    return 0;
}
