// The PNG decoding of height fields on Windows, through the system's own codecs (the Windows
// Imaging Component). It gives what the libpng reader of the Linux build gives: the same
// accepted files, the file's exact sample values, and the same outcome for a colour picture.

#include "PngDecoder.h"

#include "platform/bytes/ByteCursor.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/ScopeExit.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstring>

namespace loamgraft::png {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kColourPalette = 3;
// A Targa picture holds at most 65535 x 65535 pixels; the Linux reader sets the same limit.
constexpr UINT kMaxSide = 65535;

// The fields of the header chunk that decide whether the picture is a height field. The codec
// turns grey with alpha into colour pixels, so only the file itself says it was grey.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
};

bool ReadHeader(const std::uint8_t* data, std::size_t size, Header& header)
{
    static constexpr std::uint8_t kHeaderTag[4] = {'I', 'H', 'D', 'R'};
    ByteCursor cursor(data, size);
    return cursor.Expect(kSignature, sizeof kSignature) && cursor.Skip(4) &&  // chunk length
           cursor.Expect(kHeaderTag, sizeof kHeaderTag) && cursor.ReadBigEndianDword(header.width) &&
           cursor.ReadBigEndianDword(header.height) && cursor.ReadByte(header.bitDepth) &&
           cursor.ReadByte(header.colourType);
}

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// How far the chunks run whole: each with its full length and, for the critical ones (their
// type begins with a capital), the right check sum, up to the closing chunk. The Linux reader
// refuses a file where this fails; the system's codec does not always, so the check is made
// here, with the Linux reader's order: a fault before the pixel data makes the file unreadable
// before its colour type is looked at, a fault from the pixel data on only after.
enum class Chunks { Whole, BrokenBeforePixels, BrokenInPixels };

Chunks CheckChunks(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t kPixelTag[4] = {'I', 'D', 'A', 'T'};
    static constexpr std::uint8_t kEndTag[4] = {'I', 'E', 'N', 'D'};
    ByteCursor cursor(data, size);
    bool inPixels = false;
    const auto broken = [&] { return inPixels ? Chunks::BrokenInPixels : Chunks::BrokenBeforePixels; };
    if (!cursor.Skip(sizeof kSignature))
        return broken();
    for (;;) {
        std::uint32_t length = 0, storedCrc = 0;
        if (!cursor.ReadBigEndianDword(length) || length > 0x7FFFFFFFu || !cursor.Has(4))
            return broken();
        const std::uint8_t* type = cursor.Here();
        inPixels = inPixels || std::memcmp(type, kPixelTag, 4) == 0;
        if (!cursor.Has(4 + std::size_t{length}))
            return broken();
        const std::uint32_t crc = Crc32(type, 4 + std::size_t{length});
        if (!cursor.Skip(4 + std::size_t{length}) || !cursor.ReadBigEndianDword(storedCrc))
            return broken();
        const bool critical = type[0] >= 'A' && type[0] <= 'Z';
        if (critical && crc != storedCrc)
            return broken();
        if (std::memcmp(type, kEndTag, 4) == 0)
            return Chunks::Whole;
    }
}

// An owned COM interface pointer.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (FPointer)
            FPointer->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* operator->() const { return FPointer; }
    Interface* Get() const { return FPointer; }
    Interface** Out() { return &FPointer; }

private:
    Interface* FPointer = nullptr;
};

// How the codec's pixels carry the grey sample: the sample's bits, the bits of one whole pixel,
// and the offset of the sample in it. Grey with alpha arrives as colour (red = green = blue), as
// does a colour picture, whose channels must then agree.
struct Layout {
    int sampleBits = 0;
    int pixelBits = 0;
    int sampleByte = 0;
};

bool LayoutOf(const WICPixelFormatGUID& format, Layout& layout)
{
    static const std::pair<const GUID*, Layout> kLayouts[] = {
        {&GUID_WICPixelFormatBlackWhite, {1, 1, 0}},  {&GUID_WICPixelFormat2bppGray, {2, 2, 0}},
        {&GUID_WICPixelFormat4bppGray, {4, 4, 0}},    {&GUID_WICPixelFormat8bppGray, {8, 8, 0}},
        {&GUID_WICPixelFormat16bppGray, {16, 16, 0}}, {&GUID_WICPixelFormat24bppBGR, {8, 24, 2}},
        {&GUID_WICPixelFormat32bppBGRA, {8, 32, 2}},  {&GUID_WICPixelFormat48bppRGB, {16, 48, 0}},
        {&GUID_WICPixelFormat64bppRGBA, {16, 64, 0}},
    };
    for (const auto& [guid, candidate] : kLayouts)
        if (IsEqualGUID(format, *guid)) {
            layout = candidate;
            return true;
        }
    return false;
}

// One sample of a row as the libpng reader gives it: samples of fewer than 8 bits widened to 8
// by repeating their bits (0..3 becomes 0, 85, 170, 255), 16-bit samples as stored.
std::uint16_t SampleAt(const BYTE* row, std::uint32_t x, const Layout& layout)
{
    if (layout.sampleBits < 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * layout.sampleBits;
        const int shift = 8 - layout.sampleBits - static_cast<int>(bit % 8);
        const unsigned maximum = (1u << layout.sampleBits) - 1;
        return static_cast<std::uint16_t>(((row[bit / 8] >> shift) & maximum) * (255 / maximum));
    }
    const BYTE* p = row + static_cast<std::size_t>(x) * (layout.pixelBits / 8) + layout.sampleByte;
    if (layout.sampleBits == 16)
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));  // the codec's words are little-endian
    return p[0];
}

// Whether a pixel of a colour layout has three equal channels; grey layouts always have.
bool ChannelsAgree(const BYTE* row, std::uint32_t x, const Layout& layout)
{
    if (layout.pixelBits < 24)
        return true;
    const BYTE* p = row + static_cast<std::size_t>(x) * (layout.pixelBits / 8);
    if (layout.sampleBits == 16)
        return p[0] == p[2] && p[1] == p[3] && p[2] == p[4] && p[3] == p[5];
    return p[0] == p[1] && p[1] == p[2];
}

Result Decode(const std::uint8_t* data, std::size_t size, GreyRows& out)
{
    // What the file says of itself is checked first, in the Linux reader's order, so that both
    // platforms give the same answer for a faulty file.
    Header header;
    const Chunks chunks = CheckChunks(data, size);
    if (!ReadHeader(data, size, header) || chunks == Chunks::BrokenBeforePixels)
        return Result::Broken;
    if (header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide)
        return Result::Broken;
    if (header.colourType == kColourPalette)
        return Result::NotGrey;
    if (chunks != Chunks::Whole)
        return Result::Broken;
    // The samples of a pixel as stored, as the Linux reader counts them: grey, grey and alpha,
    // RGB, RGBA.
    const int channels = header.colourType == 4 ? 2 : header.colourType == 2 ? 3 : header.colourType == 6 ? 4 : 1;
    if (!PngDataCanHold(header.width, header.height, header.bitDepth * channels, size))
        return Result::Short;
    if (size > 0xFFFFFFFFu)
        return Result::TooLarge;

    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out()))))
        return Result::Broken;
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))))
        return Result::Broken;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.Get(), &GUID_VendorMicrosoft, WICDecodeMetadataCacheOnDemand,
                                                decoder.Out())))
        return Result::Broken;
    GUID container{};
    if (FAILED(decoder->GetContainerFormat(&container)) || !IsEqualGUID(container, GUID_ContainerFormatPng))
        return Result::Broken;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out())))
        return Result::Broken;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width != header.width || height != header.height)
        return Result::Broken;

    WICPixelFormatGUID format{};
    Layout layout;
    if (FAILED(frame->GetPixelFormat(&format)) || !LayoutOf(format, layout))
        return Result::Broken;
    const int bitDepth = layout.sampleBits == 16 ? 16 : 8;
    // The same bound as the Linux reader's: the rows it would decode, within a quarter block.
    if (static_cast<long long>(width) * (bitDepth / 8) * height > MaxBlockBytes() / 4)
        return Result::TooLarge;

    const UINT stride = static_cast<UINT>((static_cast<std::uint64_t>(width) * layout.pixelBits + 31) / 32 * 4);
    std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * height);
    if (FAILED(frame->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()), pixels.data())))
        return Result::Broken;

    if (!out.Start(width, height, bitDepth))
        return Result::TooLarge;
    std::vector<std::uint16_t> samples(width);
    for (UINT y = 0; y < height; ++y) {
        const BYTE* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        for (UINT x = 0; x < width; ++x) {
            if (!ChannelsAgree(row, x, layout))
                return Result::NotGrey;
            samples[x] = SampleAt(row, x, layout);
        }
        out.Row(y, samples.data());
    }
    return Result::Ok;
}

}  // namespace

Result DecodeGreyRows(const std::uint8_t* data, std::size_t size, GreyRows& rows)
{
    // COM for this thread, for as long as the decoding runs. A thread that already has COM in
    // another mode keeps it; the imaging factory works in either.
    const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    const ScopeExit endCom([comStarted] {
        if (comStarted)
            CoUninitialize();
    });
    return Decode(data, size, rows);
}

}  // namespace loamgraft::png
