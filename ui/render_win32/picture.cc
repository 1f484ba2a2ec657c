#include "picture.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <limits>
#include <thread>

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

// Holds the multithreaded apartment for the rest of the process: a thread of its own joins it
// and never leaves, so the decodes' ComScope only joins the apartment and its end never tears
// it (and what was made in it) down. Returns once the apartment is there.
void KeepMultithreadedApartment() {
  HANDLE joined = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (joined == nullptr) return;
  std::thread([joined] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    SetEvent(joined);
    for (;;) Sleep(INFINITE);
  }).detach();
  WaitForSingleObject(joined, INFINITE);
  CloseHandle(joined);
}

// The process's one WIC factory, made at the first call and never released: making it loads
// the codec libraries and looks the class up, which cost the first image of a start ~20 ms
// and every later one ~2 ms under Wine when each decode made its own. The factory may be used
// from any thread. Null when WIC cannot be had.
IWICImagingFactory* Factory() {
  static IWICImagingFactory* const factory = [] {
    KeepMultithreadedApartment();
    ComScope com;
    IWICImagingFactory* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&made)))) {
      return static_cast<IWICImagingFactory*>(nullptr);
    }
    return made;
  }();
  return factory;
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
    IWICImagingFactory* factory = Factory();
    ComRef<IWICBitmapDecoder> decoder;
    std::u16string wide = platform::ansi::ToUtf16(path);
    if (factory == nullptr ||
        FAILED(factory->CreateDecoderFromFilename(reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr,
                                                  GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder))) {
      return nullptr;
    }
    return Decode(factory, decoder.p);
  }

  static PictureRef FromBytes(std::string_view png) {
    if (png.size() > std::numeric_limits<DWORD>::max()) return nullptr;
    ComScope com;
    IWICImagingFactory* factory = Factory();
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    // WIC reads the bytes in place and only while decoding; it never writes them.
    auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(png.data()));
    if (factory == nullptr || FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(bytes, static_cast<DWORD>(png.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder))) {
      return nullptr;
    }
    return Decode(factory, decoder.p);
  }
};

using Cache = ImageCache<Picture, WicDecoders>;

}  // namespace

PictureRef FindImage(const ImageSpec& spec, std::string_view skinFolder) { return Cache::Get().Find(spec, skinFolder); }

void PrepareImageDecoding() {
  // A PNG of one clear pixel, decoded as any image is: the first decode also finds and loads
  // the PNG decoder, which cost the first image of a start another ~15 ms under Wine.
  static constexpr unsigned char kOnePixel[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
      0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x05, 0x00,
      0x01, 0x7A, 0x5E, 0xAB, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  WicDecoders::FromBytes({reinterpret_cast<const char*>(kOnePixel), sizeof kOnePixel});
}

bool WritePngFile(const Frame& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  ComScope com;
  IWICImagingFactory* factory = Factory();
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapEncoder> encoder;
  ComRef<IWICBitmapFrameEncode> target;
  std::u16string wide = platform::ansi::ToUtf16(path);
  if (factory == nullptr || FAILED(factory->CreateStream(&stream)) ||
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
