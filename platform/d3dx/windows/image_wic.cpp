// PNG and JPEG decoding on Windows through the Windows Imaging Component: the container's own
// decoder (never a guess from the content), converted to 32-bit BGRA, which is 0xAARRGGBB in
// memory on this little-endian platform.
#include "d3dx/image.h"

#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <new>
#include <vector>

namespace d3dx {
namespace {

// Releases a COM interface when it leaves scope.
template <typename T> class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    T* get() const { return p; }

  private:
    T* p = nullptr;
};

// COM for the time of one decode, on whatever terms the thread already has it.
class ComScope {
  public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(hr_))
            CoUninitialize();
    }
    // RPC_E_CHANGED_MODE: the thread chose another model first, which serves as well.
    bool usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

  private:
    HRESULT hr_;
};

// libpng's rounding of a 16-bit sample to 8 bits, which the Linux build's decoder uses; WIC's
// own conversion keeps the high byte instead, one lower in about half the cases.
inline uint32_t Scale16(uint16_t v) {
    return (uint32_t(v) * 255u + 32895u) >> 16;
}

// The 16-bit layouts a PNG frame comes in, read here so that every sample is rounded as the
// Linux build rounds it; any other layout goes through WIC's conversion to 32-bit BGRA.
enum class Wide { kNone, kGray, kRgb, kRgba };

Wide WideLayout(const WICPixelFormatGUID& format) {
    if (format == GUID_WICPixelFormat16bppGray)
        return Wide::kGray;
    if (format == GUID_WICPixelFormat48bppRGB)
        return Wide::kRgb;
    if (format == GUID_WICPixelFormat64bppRGBA)
        return Wide::kRgba;
    return Wide::kNone;
}

bool CopyWide(IWICBitmapSource* source, Wide layout, Image& out) {
    const UINT width = out.width, height = out.height;
    const UINT channels = layout == Wide::kGray ? 1 : layout == Wide::kRgb ? 3 : 4;
    const UINT stride = width * channels * 2;
    std::vector<uint16_t> samples;
    try {
        samples.resize(size_t(stride / 2) * height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (FAILED(source->CopyPixels(nullptr, stride, stride * height,
                                  reinterpret_cast<BYTE*>(samples.data()))))
        return false;
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        const uint16_t* p = &samples[i * channels];
        const uint32_t r = Scale16(p[0]);
        const uint32_t g = channels == 1 ? r : Scale16(p[1]);
        const uint32_t b = channels == 1 ? r : Scale16(p[2]);
        const uint32_t a = channels == 4 ? Scale16(p[3]) : 0xFFu;
        out.texels[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return true;
}

bool Decode(const GUID& container, const uint8_t* data, size_t size, Image& out) {
    out.Clear();
    if (!data || size == 0 || size > 0xFFFFFFFFu)
        return false;
    ComScope com;
    if (!com.usable())
        return false;
    Com<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
        return false;
    Com<IWICStream> stream;
    if (FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), DWORD(size))))
        return false;
    Com<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(container, nullptr, &decoder)) ||
        FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)))
        return false;
    Com<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) ||
        !ImageSizeAllowed(width, height))
        return false;
    WICPixelFormatGUID native;
    if (FAILED(frame->GetPixelFormat(&native)))
        return false;
    const Wide layout = WideLayout(native);
    if (layout != Wide::kNone) {
        if (!AllocateImage(out, width, height))
            return false;
        if (!CopyWide(frame.get(), layout, out)) {
            out.Clear();
            return false;
        }
        return true;
    }
    Com<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    if (!AllocateImage(out, width, height))
        return false;
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height,
                                     reinterpret_cast<BYTE*>(out.texels.data())))) {
        out.Clear();
        return false;
    }
    return true;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t Crc32(const uint8_t* p, size_t n) {
    static uint32_t table[256];
    if (!table[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Every chunk up to IEND whole and with the checksum it states, as libpng demands of the
// chunks it reads; WIC decodes through a wrong checksum.
bool PngChunksSound(const uint8_t* data, size_t size) {
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = BigEndian32(data + at);
        if (length > size - at - 12)
            return false;
        if (Crc32(data + at + 4, size_t(length) + 4) != BigEndian32(data + at + 8 + length))
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + size_t(length);
    }
    return false;
}

// Whether a PNG carries alpha: an alpha channel in its colour type, or a tRNS chunk before the
// image data. Read from the chunks themselves, so that the answer is the file's, not the
// decoder's choice of output format.
bool PngHasAlpha(const uint8_t* data, size_t size) {
    if (size < 33)
        return false;
    const uint8_t colorType = data[25];
    if (colorType & 4)
        return true;
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = BigEndian32(data + at);
        if (std::memcmp(data + at + 4, "tRNS", 4) == 0)
            return true;
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0 || length > size - at - 12)
            return false;
        at += 12 + size_t(length);
    }
    return false;
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, Image& out) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.Clear();
    if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    if (size < 33 || !PngChunksSound(data, size))
        return false;
    if (!Decode(GUID_ContainerFormatPng, data, size, out))
        return false;
    out.hasAlpha = PngHasAlpha(data, size);
    return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, Image& out) {
    out.Clear();
    if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
        return false;
    if (!Decode(GUID_ContainerFormatJpeg, data, size, out))
        return false;
    out.hasAlpha = false;
    return true;
}

} // namespace d3dx
