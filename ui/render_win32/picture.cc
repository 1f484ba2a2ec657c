#include "picture.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <limits>

#include "platform/ansi.h"
#include "render/image_cache.h"
#include "ui/render.h"

namespace ui::render_detail {
namespace {

// Images larger than a canvas are refused rather than decoded.
constexpr UINT kMaxPictureSide = 8192;

template <typename T>
struct ComRef {
  T* p = nullptr;
  ~ComRef() {
    if (p != nullptr) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// COM for the calling thread while it decodes or encodes: WIC runs in any apartment, and a
// thread that already has one keeps it.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

bool CreateFactory(ComRef<IWICImagingFactory>& factory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(&factory)));
}

// The first frame of a PNG `decoder` as premultiplied BGRA; null when it is not a PNG image.
PictureRef Decode(IWICImagingFactory* factory, IWICBitmapDecoder* decoder) {
  GUID container{};
  if (FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatPng) return nullptr;
  ComRef<IWICBitmapFrameDecode> frame;
  ComRef<IWICFormatConverter> converter;
  if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom))) {
    return nullptr;
  }
  UINT width = 0, height = 0;
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxPictureSide ||
      height > kMaxPictureSide) {
    return nullptr;
  }
  auto picture = std::make_shared<Picture>();
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->pixels.resize(static_cast<std::size_t>(width) * height);
  if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                   reinterpret_cast<BYTE*>(picture->pixels.data())))) {
    return nullptr;
  }
  return picture;
}

struct WicDecoders {
  static PictureRef FromFile(const std::string& path) {
    ComScope com;
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICBitmapDecoder> decoder;
    std::u16string wide = platform::ansi::ToUtf16(path);
    if (!CreateFactory(factory) ||
        FAILED(factory->CreateDecoderFromFilename(reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr,
                                                  GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder))) {
      return nullptr;
    }
    return Decode(factory.p, decoder.p);
  }

  static PictureRef FromBytes(std::string_view png) {
    if (png.size() > std::numeric_limits<DWORD>::max()) return nullptr;
    ComScope com;
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    // WIC reads the bytes in place and only while decoding; it never writes them.
    auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(png.data()));
    if (!CreateFactory(factory) || FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(bytes, static_cast<DWORD>(png.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder))) {
      return nullptr;
    }
    return Decode(factory.p, decoder.p);
  }
};

using Cache = ImageCache<Picture, WicDecoders>;

}  // namespace

PictureRef FindImage(const ImageSpec& spec, std::string_view skinFolder) { return Cache::Get().Find(spec, skinFolder); }

bool WritePngFile(const Frame& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  ComScope com;
  ComRef<IWICImagingFactory> factory;
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapEncoder> encoder;
  ComRef<IWICBitmapFrameEncode> target;
  std::u16string wide = platform::ansi::ToUtf16(path);
  if (!CreateFactory(factory) || FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromFilename(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_WRITE)) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
      FAILED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(&target, nullptr)) || FAILED(target->Initialize(nullptr)) ||
      FAILED(target->SetSize(frame.width, frame.height))) {
    return false;
  }
  // PNG keeps straight alpha: the frame is un-premultiplied on the way out.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(target->SetPixelFormat(&format)) || format != GUID_WICPixelFormat32bppBGRA) return false;
  std::vector<std::uint32_t> row(frame.width);
  for (int y = 0; y < frame.height; ++y) {
    const std::uint32_t* source = frame.Row(y);
    for (int x = 0; x < frame.width; ++x) row[x] = Unpremultiply(source[x]);
    if (FAILED(target->WritePixels(1, frame.width * 4, frame.width * 4, reinterpret_cast<BYTE*>(row.data())))) {
      return false;
    }
  }
  return SUCCEEDED(target->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace ui::render_detail

namespace ui {

bool RegisterResourceImage(std::string id, std::string pngBytes) {
  return render_detail::Cache::Get().AddResource(std::move(id), pngBytes);
}

}  // namespace ui
