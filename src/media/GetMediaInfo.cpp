#include "media/GetMediaInfo.h"

#include "platform/RegularFile.h"

#include "app/UserPrompt.h"
#include "db/Lookups.h"
#include "media/MediaInfoLibrary.h"

#include <QFile>

#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

// One analysis: MediaInfo's handle and the library that made it.
class TMediaInfoHandle {
public:
    explicit TMediaInfoHandle(const TMediaInfoLibrary& library)
        : m_library(library)
        , m_handle(library.New()) {}
    ~TMediaInfoHandle() {
        if (m_handle) {
            m_library.Close(m_handle);
            m_library.Delete(m_handle);
        }
    }
    TMediaInfoHandle(const TMediaInfoHandle&) = delete;
    TMediaInfoHandle& operator=(const TMediaInfoHandle&) = delete;

    const TMediaInfoLibrary& library() const { return m_library; }
    void* get() const { return m_handle; }

private:
    const TMediaInfoLibrary& m_library;
    void* m_handle;
};

// MediaInfo's buffer interface reports in bit 3 that it has read all it needs.
constexpr size_t BufferFinalized = 0x08;
constexpr qint64 BufferChunkSize = 64 * 1024;

QString Get(const TMediaInfoHandle& handle, MediaInfo_stream_C kind, size_t number,
            const wchar_t* parameter) {
    const wchar_t* value = handle.library().Get(handle.get(), kind, number, parameter,
                                                MediaInfo_Info_Text, MediaInfo_Info_Name);
    return value ? QString::fromWCharArray(value) : QString();
}

// The first parameter that holds a value. MediaInfo leaves a value empty when
// the file states it in another form only (a nominal bit rate, the frame rate
// of a variable-rate stream, a profile moved to the additional features).
QString GetFirst(const TMediaInfoHandle& handle, MediaInfo_stream_C kind, size_t number,
                 std::initializer_list<const wchar_t*> parameters) {
    for (const wchar_t* parameter : parameters) {
        const QString value = Get(handle, kind, number, parameter);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// MediaInfo opens a file by turning its wide name into bytes through the C
// library's locale; a locale that cannot spell the name (the "C" locale and a
// Chinese name) makes the open fail.
bool LocaleCanSpell(const std::wstring& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return true;
#else
    return std::wcstombs(nullptr, path.c_str(), 0) != static_cast<size_t>(-1);
#endif
}

// Hands the file's content to MediaInfo piece by piece, going where it asks to
// go next, as its own file reader does.
void OpenByContent(const TMediaInfoHandle& handle, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const TMediaInfoLibrary& library = handle.library();
    const auto size = static_cast<MediaInfo_int64u>(file.size());
    library.Open_Buffer_Init(handle.get(), size, 0);
    QByteArray chunk(BufferChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read <= 0)
            break;
        const size_t status = library.Open_Buffer_Continue(
            handle.get(), reinterpret_cast<MediaInfo_int8u*>(chunk.data()),
            static_cast<size_t>(read));
        if (status & BufferFinalized)
            break;
        const MediaInfo_int64u next = library.Open_Buffer_Continue_GoTo_Get(handle.get());
        if (next != static_cast<MediaInfo_int64u>(-1)) {
            if (!file.seek(static_cast<qint64>(next)))
                break;
            library.Open_Buffer_Init(handle.get(), size, next);
        }
    }
    library.Open_Buffer_Finalize(handle.get());
}

// Whether the open worked shows in what can be read afterwards, so the result
// is not needed.
void Open(const TMediaInfoHandle& handle, const QString& path) {
    const std::wstring name = path.toStdWString();
    if (LocaleCanSpell(name))
        handle.library().Open(handle.get(), name.c_str());
    else
        OpenByContent(handle, path);
}

TMediaFormat ReadMediaFormat(const TMediaInfoHandle& handle) {
    const auto general = MediaInfo_Stream_General;
    const auto video = MediaInfo_Stream_Video;
    TMediaFormat format;
    format.FileFormat = Get(handle, general, 0, L"Format/String");
    format.VideoFormat = Get(handle, video, 0, L"Format");
    format.OverallBitRate =
        GetFirst(handle, general, 0, {L"OverallBitRate/String", L"OverallBitRate_Nominal/String"});
    format.OverallBitRate_Max = Get(handle, general, 0, L"OverallBitRate_Maximum/String");
    const QString videoWidth = Get(handle, video, 0, L"Width");
    const QString videoHeight = Get(handle, video, 0, L"Height");
    format.DPI = videoWidth + QLatin1Char('x') + videoHeight;
    format.AspectRatio = GetFirst(
        handle, video, 0, {L"DisplayAspectRatio/String", L"DisplayAspectRatio_Original/String"});
    format.FrameRate =
        GetFirst(handle, video, 0,
                 {L"FrameRate/String", L"FrameRate_Nominal/String", L"FrameRate_Original/String"});
    format.ScanType = TGetMediaInfo::ScanTypeText(
        GetFirst(handle, video, 0, {L"ScanType/String", L"ScanType_Original/String"}));
    return format;
}

QString LanguageText(const QString& code, TDatabase* catalogue) {
    if (!catalogue || code.isEmpty())
        return code;
    const QString name = GetLanguageName(*catalogue, code).trimmed();
    return name.isEmpty() ? code : name;
}

TAudio ReadAudioTrack(const TMediaInfoHandle& handle, size_t number, TDatabase* catalogue) {
    const auto audio = MediaInfo_Stream_Audio;
    TAudio track;
    track.Format = TGetMediaInfo::AudioFormatText(
        Get(handle, audio, number, L"Format"),
        GetFirst(handle, audio, number, {L"Format_Profile", L"Format_AdditionalFeatures"}));
    track.BitRate = GetFirst(handle, audio, number, {L"BitRate/String", L"BitRate_Nominal/String"});
    const QString channels =
        GetFirst(handle, audio, number, {L"Channel(s)", L"Channel(s)_Original"});
    if (!channels.isEmpty())
        track.Channel =
            channels + QStringLiteral(" 声道（") +
            GetFirst(handle, audio, number,
                     {L"ChannelPositions/String2", L"ChannelPositions_Original/String2"}) +
            QStringLiteral("）");
    track.Language = LanguageText(Get(handle, audio, number, L"Language"), catalogue);
    return track;
}

// -1 when MediaInfo gives no number: no audio stream, or nothing read at all.
int CountStreams(const TMediaInfoHandle& handle, MediaInfo_stream_C kind) {
    bool ok = false;
    const int count = Get(handle, kind, 0, L"StreamCount").toInt(&ok);
    return ok ? count : -1;
}

} // namespace

TGetMediaInfo::TGetMediaInfo(const QString& mediaFileName, TUserPrompt& prompt,
                             TDatabase* catalogue)
    : m_MediaFileName(mediaFileName) {
    // A file that cannot be read is not damaged: it may be missing, on a disk
    // that is not attached, or a pipe that would keep the analysis waiting.
    if (const QString problem = RegularFileProblem(m_MediaFileName); !problem.isEmpty()) {
        prompt.showMessage(TUserPrompt::Icon::Error, QStringLiteral("提示"),
                           QStringLiteral("无法读取媒体文件：") + m_MediaFileName +
                               QStringLiteral("\r\n\r\n") + problem);
        return;
    }
    QString libraryProblem;
    const TMediaInfoLibrary* library = MediaInfoLibrary(&libraryProblem);
    if (!library) {
        prompt.showMessage(TUserPrompt::Icon::Error, QStringLiteral("提示"),
                           QStringLiteral("无法分析媒体文件格式信息：") + m_MediaFileName +
                               QStringLiteral("\r\n\r\n") + libraryProblem);
        return;
    }
    const TMediaInfoHandle handle(*library);
    Open(handle, m_MediaFileName);
    m_MediaFormat = ReadMediaFormat(handle);
    const int audioCount = CountStreams(handle, MediaInfo_Stream_Audio);
    for (int i = 0; i < audioCount; ++i)
        m_AudioList << ReadAudioTrack(handle, static_cast<size_t>(i), catalogue);
    // A film without sound is complete as it is; only a file in which MediaInfo
    // found neither video nor audio was not understood.
    if (audioCount < 0 && CountStreams(handle, MediaInfo_Stream_Video) < 1)
        prompt.showMessage(TUserPrompt::Icon::Error, QStringLiteral("提示"),
                           QStringLiteral("无法分析媒体文件格式信息：") + m_MediaFileName +
                               QStringLiteral("\r\n\r\n请检查该文件是否已损坏。"));
}

QString TGetMediaInfo::AudioFormatText(const QString& format, const QString& profile) {
    const QString trimmed = profile.trimmed();
    if (trimmed == QLatin1String("MA") ||
        (format == QLatin1String("DTS") && trimmed == QLatin1String("XLL")))
        return QStringLiteral("DTS-HD MSTR");
    if (trimmed == QLatin1String("TrueHD") || format.startsWith(QLatin1String("MLP FBA")))
        return QStringLiteral("TrueHD");
    if (trimmed.isEmpty())
        return format;
    return format + QStringLiteral("（") + profile + QStringLiteral("）");
}

QString TGetMediaInfo::ScanTypeText(const QString& scanType) {
    if (scanType == QLatin1String("Progressive"))
        return QStringLiteral("逐行扫描");
    if (scanType == QLatin1String("Interlaced"))
        return QStringLiteral("隔行扫描");
    return scanType;
}
