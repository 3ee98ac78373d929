#include "platform/kit/KitJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "platform/kit/KitCodes.h"
#include "platform/kit/KitPending.h"
#include "platform/kit/KitThreads.h"
#include "platform/pictureuse/PictureUse.h"

namespace kit {
namespace {

// Pictures up to this size are decoded at once; larger ones wait until their size is known.
constexpr int64_t kDecodeAtOncePixels = 1 << 21;
// Every scan of a progressive JPEG passes over the whole picture, even an empty one of a few
// bytes: more scans than any encoder writes mark a hostile file.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    int fatalWarning;  // first warning that means damaged data, 0 if none
    bool sawEnd;       // the data ended early
    int stopCode;      // the kit's result when the progress monitor stopped the decode, else 0
};

void OnJpegError(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// libjpeg goes on after damaged data with warnings; the kit refuses such files.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level != -1) return;
    if (err->pub.msg_code == JWRN_JPEG_EOF) err->sawEnd = true;
    if (err->fatalWarning) return;
    switch (err->pub.msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
        err->fatalWarning = err->pub.msg_code;
        break;
    default:
        break;
    }
}

void InitErrors(j_common_ptr cinfo, ErrorManager& err) {
    cinfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnJpegError;
    err.pub.emit_message = OnJpegMessage;
    err.fatalWarning = 0;
    err.sawEnd = false;
    err.stopCode = 0;
}

int CodeOf(const ErrorManager& err, bool failed) {
    const int code = failed ? err.pub.msg_code : err.fatalWarning;
    if (failed && err.sawEnd) return KIT_ERR_FILE_TRUNCATED;  // a failure that follows running out of data
    switch (code) {
    case 0: return KIT_SUCCESS;
    case JWRN_JPEG_EOF:
    case JERR_INPUT_EOF:
    case JERR_INPUT_EMPTY: return KIT_ERR_FILE_TRUNCATED;
    case JERR_NO_SOI:
    case JERR_NOT_COMPILED: return KIT_ERR_FILE_FORMAT;
    case JERR_OUT_OF_MEMORY:
    case JERR_VIRTUAL_BUG: return KIT_ERR_NO_MEMORY;
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW: return KIT_ERR_IMAGE_TOO_LARGE;
    default: return KIT_ERR_FILE_CORRUPT;
    }
}

// Growing a buffer without throwing: code between libjpeg's frames turns a failure into
// libjpeg's own out-of-memory error (a longjmp, made after the catch has ended), so that no
// C++ exception crosses its C frames.
bool Resize(std::vector<uint8_t>& out, size_t size) noexcept {
    try {
        out.resize(size);
        return true;
    } catch (...) {
        return false;
    }
}

struct ProgressMonitor {
    jpeg_progress_mgr pub;
    const std::atomic<bool>* cancel;
};

// libjpeg calls this all along a decode, also while it reads every scan of a multi-scan file
// before the first row comes out: stops a decode that is cancelled, has met damaged data
// (which the kit refuses anyway), or has too many scans.
void OnJpegProgress(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    const auto* monitor = reinterpret_cast<ProgressMonitor*>(cinfo->progress);
    const int scans = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
    if (err->fatalWarning) err->stopCode = CodeOf(*err, false);
    else if (monitor->cancel && monitor->cancel->load(std::memory_order_relaxed)) err->stopCode = KIT_ERR_FAILURE;
    else if (scans > kMaxScans) err->stopCode = KIT_ERR_FILE_CORRUPT;
    if (err->stopCode) longjmp(err->jump, 1);
}

struct HeaderInfo {
    int width = 0, height = 0;
    int xdpi = 0, ydpi = 0;
    std::vector<uint8_t> icc;
};

int Density(int unit, int value) {
    if (unit == 1) return value;
    if (unit == 2) return int(value * 2.54 + 0.5);
    return 0;
}

int ReadHeader(const std::vector<uint8_t>& bytes, HeaderInfo& info) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    InitErrors(reinterpret_cast<j_common_ptr>(&cinfo), err);
    jpeg_create_decompress(&cinfo);
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return CodeOf(err, true);
    }
    jpeg_mem_src(&cinfo, bytes.data(), (unsigned long)bytes.size());
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    info.width = int(cinfo.image_width);
    info.height = int(cinfo.image_height);
    if (cinfo.saw_JFIF_marker) {
        info.xdpi = Density(cinfo.density_unit, cinfo.X_density);
        info.ydpi = Density(cinfo.density_unit, cinfo.Y_density);
    }
    int rc = KIT_SUCCESS;
    if (jpeg_read_icc_profile(&cinfo, &icc, &iccLength) && icc) {
        try {
            info.icc.assign(icc, icc + iccLength);
        } catch (const std::bad_alloc&) {
            rc = KIT_ERR_NO_MEMORY;
        }
        std::free(icc);
    }
    jpeg_destroy_decompress(&cinfo);
    return rc;
}

void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        bgr[0] = uint8_t((y * k + 127) / 255);
        bgr[1] = uint8_t((m * k + 127) / 255);
        bgr[2] = uint8_t((c * k + 127) / 255);
    }
}

// A pixel operation made on a decode's rows on the kit's threads, band by band, while libjpeg
// decodes the rows below; on the caller alone when the kit has no other thread.
class RowsBehind {
public:
    RowsBehind(const RowOperation* op, KitBitmap* out) : op_(op), out_(out) {}
    ~RowsBehind() { Abandon(); }

    void Start(int height) noexcept {
        if (!op_) return;
        const int workers = WorkerCount();
        band_ = workers > 1 ? std::max(16, height / (workers * 2)) : height;
    }
    // Rows above y are decoded: each whole band of them goes to a kit thread.
    void Decoded(int y) noexcept {
        if (!op_ || band_ <= 0) return;
        while (y - done_ >= band_) Hand(done_ + band_);
    }
    // The rows still here converted, and every band waited for: the first failure, if any.
    int Finish() noexcept {
        if (!op_) return KIT_SUCCESS;
        if (done_ < out_->Height) Hand(out_->Height);
        int rc = KIT_SUCCESS;
        for (auto& band : bands_) {
            const int r = band->Wait();
            if (rc == KIT_SUCCESS) rc = r;
        }
        bands_.clear();
        return rc == KIT_SUCCESS ? failed_ : rc;
    }
    // The bands not started are dropped and the ones running waited for (the pixels are about to go).
    void Abandon() noexcept {
        for (auto& band : bands_) band->Cancel();
        bands_.clear();
    }

private:
    void Convert(int y0, int y1) const {
        for (int y = y0; y < y1; ++y) (*op_)(out_->Row(y), out_->Width);
    }
    void Hand(int end) noexcept {
        const int begin = done_;
        done_ = end;
        try {
            bands_.reserve(bands_.size() + 1);  // so that a band started is always kept
            bands_.push_back(StartBackground([this, begin, end] {
                Convert(begin, end);
                return KIT_SUCCESS;
            }));
        } catch (...) {  // no memory for the band's task: converted here instead
            try {
                Convert(begin, end);
            } catch (const std::bad_alloc&) {
                failed_ = KIT_ERR_NO_MEMORY;
            } catch (...) {
                failed_ = KIT_ERR_FAILURE;
            }
        }
    }

    const RowOperation* op_;
    KitBitmap* out_;
    int band_ = 0;
    int done_ = 0;
    int failed_ = KIT_SUCCESS;
    std::vector<std::shared_ptr<BackgroundTask>> bands_;
};

// Reads the scanlines into out; no C++ objects live in this frame, so a longjmp from
// libjpeg may pass over it.
void ReadRows(jpeg_decompress_struct* cinfo, KitBitmap* out, uint8_t* cmykRow, bool cmyk,
              const std::atomic<bool>* cancel, ErrorManager* err, RowsBehind* behind) {
    while (cinfo->output_scanline < cinfo->output_height) {
        if ((cancel && cancel->load(std::memory_order_relaxed)) || err->fatalWarning) return;
        const int y = int(cinfo->output_scanline);
        if (cmyk) {
            JSAMPROW row = cmykRow;
            jpeg_read_scanlines(cinfo, &row, 1);
            CmykToBgr(cmykRow, out->Row(y), out->Width, cinfo->saw_Adobe_marker);
        } else {
            JSAMPROW rows[16];
            const int n = std::min<int>(16, int(cinfo->output_height) - y);
            for (int i = 0; i < n; ++i) rows[i] = out->Row(y + i);
            jpeg_read_scanlines(cinfo, rows, JDIMENSION(n));
        }
        behind->Decoded(int(cinfo->output_scanline));
    }
}

// Decodes at scaleNum/8 of the full size, making op (when given) on the rows as they come.
// Everything with a destructor is made before setjmp, and nothing that throws runs between
// libjpeg's frames.
int DecodeScaled(const std::vector<uint8_t>& bytes, int scaleNum, KitBitmap& out, const std::atomic<bool>* cancel,
                 const RowOperation* op = nullptr) {
    pictureuse::CountDecode();
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    ProgressMonitor monitor{{OnJpegProgress, 0, 0, 0, 0}, cancel};
    std::vector<uint8_t> cmykRow;
    RowsBehind behind(op, &out);
    InitErrors(reinterpret_cast<j_common_ptr>(&cinfo), err);
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &monitor.pub;
    if (setjmp(err.jump)) {
        behind.Abandon();
        jpeg_destroy_decompress(&cinfo);
        FreeBitmap(out);
        return err.stopCode ? err.stopCode : CodeOf(err, true);
    }
    jpeg_mem_src(&cinfo, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    if (int64_t(cinfo.image_width) * cinfo.image_height > MaxPicturePixels) {
        jpeg_destroy_decompress(&cinfo);
        return KIT_ERR_IMAGE_TOO_LARGE;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    cinfo.scale_num = unsigned(scaleNum);
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width), height = int(cinfo.output_height);
    // Heap pixels of the right size are filled again: a run of same-sized decodes then touches
    // no fresh memory.
    const bool reuse = out.Pixels && !out.Pending && out.Pixels.get_deleter().mappedBytes == 0 &&
                       out.Width == width && out.Height == height;
    int rc = reuse ? KIT_SUCCESS : CreateBitmap(out, width, height, KitMemory::Heap);
    if (rc == KIT_SUCCESS) {
        if (cmyk && !Resize(cmykRow, size_t(cinfo.output_width) * 4)) {
            rc = KIT_ERR_NO_MEMORY;
        } else {
            behind.Start(height);
            ReadRows(&cinfo, &out, cmykRow.data(), cmyk, cancel, &err, &behind);
            if (cinfo.output_scanline == cinfo.output_height && !err.fatalWarning) jpeg_finish_decompress(&cinfo);
            rc = (cancel && cancel->load()) ? KIT_ERR_FAILURE : CodeOf(err, false);
        }
    }
    jpeg_destroy_decompress(&cinfo);
    if (rc == KIT_SUCCESS) rc = behind.Finish();
    else behind.Abandon();
    if (rc != KIT_SUCCESS) FreeBitmap(out);
    return rc;
}

int ScaledSide(int side, int num) { return int((int64_t(side) * num + 7) / 8); }

// The DCT scale (n/8) whose decode of a width x height file is the smallest that is at least
// minWidth x minHeight; 8 (the full size) for 0 x 0.
int ScaleFor(int width, int height, int minWidth, int minHeight) {
    if (minWidth <= 0 && minHeight <= 0) return 8;
    for (int n : {1, 2, 4})
        if (ScaledSide(width, n) >= minWidth && ScaledSide(height, n) >= minHeight) return n;
    return 8;
}

// The scale the last large picture was needed at: pictures of one layout are mostly placed
// alike, so the next one is decoded at that scale, and that decode serves directly.
std::atomic<int> gScaleHint{0};

// A large JPEG held as its file bytes with the decodes made of it so far: the check decode (at
// the scale the last picture needed, or 1/8) and, for the first picture, the larger scales
// decoded ahead of need on the kit's threads.
class JpegSource : public DeferredSource {
public:
    // Every decode made of the file gets the colour conversion op, when there is one.
    JpegSource(FileBytes bytes, int width, int height, std::shared_ptr<const RowOperation> op)
        : bytes_(std::move(bytes)), width_(width), height_(height), op_(std::move(op)) {}
    ~JpegSource() override {
        for (auto& [num, slot] : slots_) slot->cancel = true;
        for (auto& [num, slot] : slots_)
            if (slot->task) slot->task->Cancel();
    }

    void StartAhead(int num) {
        auto slot = std::make_shared<Slot>();
        // The task keeps the slot and the bytes alive; the source cancels it before it goes.
        slot->task = StartBackground([bytes = bytes_, slot = slot.get(), num, op = op_] {
            return DecodeScaled(*bytes, num, slot->result, &slot->cancel, op.get());
        });
        slots_[num] = slot;
    }
    int DecodeHere(int num) {
        auto slot = std::make_shared<Slot>();
        slot->code = DecodeScaled(*bytes_, num, slot->result, nullptr, op_.get());
        slots_[num] = slot;
        return slot->code;
    }

    int Decode(int minWidth, int minHeight, KitBitmap& out) override {
        const int num = ScaleFor(width_, height_, minWidth, minHeight);
        gScaleHint = num;
        // A picture is decoded once for its use: the decodes ahead that this one does not take
        // stop now and leave the kit's threads to the work at hand.
        const auto chosen = slots_.lower_bound(num);
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if (it != chosen) it->second->cancel = true;
        // The smallest decode at hand that is large enough.
        while (true) {
            auto it = slots_.lower_bound(num);
            if (it == slots_.end()) break;
            std::shared_ptr<Slot> slot = it->second;
            slots_.erase(it);
            if (slot->Finish() != KIT_SUCCESS) continue;
            out = std::move(slot->result);
            return KIT_SUCCESS;
        }
        return DecodeScaled(*bytes_, num, out, nullptr, op_.get());
    }

private:
    struct Slot {
        std::atomic<bool> cancel{false};
        KitBitmap result;
        std::shared_ptr<BackgroundTask> task;  // none for a decode made on the spot
        int code = KIT_ERR_FAILURE;
        // The decode's result; a decode ahead that no thread has started yet runs here.
        int Finish() {
            if (task) {
                code = task->Wait();
                task.reset();
            }
            return code;
        }
    };
    FileBytes bytes_;
    int width_, height_;
    std::shared_ptr<const RowOperation> op_;
    std::map<int, std::shared_ptr<Slot>> slots_;
};

// ---- writing ----

struct VectorDestination {
    jpeg_destination_mgr pub;
    std::vector<uint8_t>* out;
    size_t initial;  // first size of the buffer: about what the strip compresses to, so that it seldom grows
};

void DestInit(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    if (!Resize(*d->out, d->initial)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    d->pub.next_output_byte = d->out->data();
    d->pub.free_in_buffer = d->out->size();
}
boolean DestGrow(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    const size_t used = d->out->size();
    if (!Resize(*d->out, used * 2)) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    d->pub.next_output_byte = d->out->data() + used;
    d->pub.free_in_buffer = d->out->size() - used;
    return TRUE;
}
void DestTerm(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    d->out->resize(d->out->size() - d->pub.free_in_buffer);
}

void WriteRows(jpeg_compress_struct* cinfo, const KitBitmap* bmp, int y0) {
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW rows[16];
        const int y = int(cinfo->next_scanline);
        const int n = std::min<int>(16, int(cinfo->image_height) - y);
        for (int i = 0; i < n; ++i) rows[i] = const_cast<uint8_t*>(bmp->Row(y0 + y + i));
        jpeg_write_scanlines(cinfo, rows, JDIMENSION(n));
    }
}

// Encodes rows [y0, y0 + rows) as one baseline JPEG with 4:4:4 sampling and the standard tables,
// so that the scans of several strips can be joined with restart markers.
int EncodeStrip(const KitBitmap& bmp, int y0, int rows, int quality, const std::vector<uint8_t>* icc,
                std::vector<uint8_t>& out) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    VectorDestination dest;
    InitErrors(reinterpret_cast<j_common_ptr>(&cinfo), err);
    jpeg_create_compress(&cinfo);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return err.pub.msg_code == JERR_OUT_OF_MEMORY ? KIT_ERR_NO_MEMORY : KIT_ERR_FAILURE;
    }
    dest.pub.init_destination = DestInit;
    dest.pub.empty_output_buffer = DestGrow;
    dest.pub.term_destination = DestTerm;
    dest.out = &out;
    dest.initial = std::max<size_t>(size_t(1) << 16, size_t(bmp.Width) * size_t(rows) * 3 / 6);
    cinfo.dest = &dest.pub;
    cinfo.image_width = JDIMENSION(bmp.Width);
    cinfo.image_height = JDIMENSION(rows);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    cinfo.X_density = UINT16(std::clamp(bmp.XResolution, 1, 65535));
    cinfo.Y_density = UINT16(std::clamp(bmp.YResolution ? bmp.YResolution : bmp.XResolution, 1, 65535));
    jpeg_start_compress(&cinfo, TRUE);
    if (icc && !icc->empty()) jpeg_write_icc_profile(&cinfo, icc->data(), unsigned(icc->size()));
    WriteRows(&cinfo, &bmp, y0);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return KIT_SUCCESS;
}

uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Markers of a JPEG up to its first scan: calls visit(markerPos, code, segmentLength) for every
// segment before SOS; answers the position of the SOS marker, or 0 when the file is malformed.
template <typename Visit>
size_t WalkSegments(const std::vector<uint8_t>& j, Visit visit) {
    if (j.size() < 4 || j[0] != 0xFF || j[1] != 0xD8) return 0;
    size_t pos = 2;
    while (pos + 4 <= j.size()) {
        if (j[pos] != 0xFF) return 0;
        const uint8_t code = j[pos + 1];
        if (code == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (code == 0xDA) return pos;
        const size_t len = Be16(&j[pos + 2]);
        if (len < 2 || pos + 2 + len > j.size()) return 0;
        visit(pos, code, len);
        pos += 2 + len;
    }
    return 0;
}

bool IsIccSegment(const std::vector<uint8_t>& j, size_t pos, uint8_t code, size_t len) {
    static const char kSig[] = "ICC_PROFILE";
    return code == 0xE2 && len >= 16 && std::memcmp(&j[pos + 4], kSig, 12) == 0;
}

}  // namespace

bool LooksLikeJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

int LoadJpeg(const FileBytes& bytes, KitBitmap& bmp, const ColourConversion& convert, const pictureuse::Use* use) {
    FreeBitmap(bmp);
    HeaderInfo info;
    int rc = ReadHeader(*bytes, info);
    if (rc != KIT_SUCCESS) return rc;
    if (info.width <= 0 || info.height <= 0) return KIT_ERR_FILE_CORRUPT;
    if (int64_t(info.width) * info.height > MaxPicturePixels) return KIT_ERR_IMAGE_TOO_LARGE;
    const std::shared_ptr<const RowOperation> op = convert ? convert(info.icc) : nullptr;
    if (int64_t(info.width) * info.height <= kDecodeAtOncePixels) {
        rc = DecodeScaled(*bytes, 8, bmp, nullptr, op.get());
    } else {
        auto source = std::make_unique<JpegSource>(bytes, info.width, info.height, op);
        // A picture whose use was told is decoded at the scale that use needs, and that decode
        // serves it. Otherwise, once a picture has been needed at a scale, the next is decoded
        // at that scale and no other; only the first, whose scale nobody knows yet, is decoded
        // at 1/8 and, on the kit's threads while they are free, at the larger scales up to 1/2
        // ahead of need.
        const int hint = gScaleHint.load();
        const bool known = use || hint == 1 || hint == 2 || hint == 4 || hint == 8;
        const int check = use ? ScaleFor(info.width, info.height, use->Width, use->Height) : known ? hint : 1;
        if (!known)
            for (int ahead = 2; ahead <= 4; ahead *= 2) source->StartAhead(ahead);
        rc = source->DecodeHere(check);  // proves the whole file decodes
        if (rc == KIT_SUCCESS) {
            bmp.Pending = std::make_shared<PendingPicture>();
            bmp.Pending->Source = std::move(source);
            bmp.Width = info.width;
            bmp.Height = info.height;
            bmp.BytesPerLine = info.width * 3;
        }
    }
    if (rc != KIT_SUCCESS) return rc;
    bmp.XResolution = info.xdpi;
    bmp.YResolution = info.ydpi;
    bmp.IccProfile = std::move(info.icc);
    return KIT_SUCCESS;
}

int DecodeJpegScaled(const std::vector<uint8_t>& bytes, int scaleNum, KitBitmap& bmp) {
    if (scaleNum < 1 || scaleNum > 16) return KIT_ERR_INV_PARAMETER;
    return DecodeScaled(bytes, scaleNum, bmp, nullptr);
}

namespace {

int EncodeStrips(const KitBitmap& bmp, int quality, const std::vector<uint8_t>* icc, EncodedJpeg& out) {
    // Strips of whole 8-row block lines, encoded on all cores and joined with restart markers.
    const int mcusPerRow = (bmp.Width + 7) / 8;
    const int blockRows = (bmp.Height + 7) / 8;
    const int wanted = WorkerCount() * 2;
    int stripBlockRows = std::max(1, (blockRows + wanted - 1) / wanted);
    stripBlockRows = std::min(stripBlockRows, std::max(1, 65535 / mcusPerRow));
    if (mcusPerRow > 65535) stripBlockRows = blockRows;  // cannot restart: one strip
    const int strips = (blockRows + stripBlockRows - 1) / stripBlockRows;
    out.Buffers.assign(size_t(strips) + 2, {});  // the strips, then the first's header and the markers
    out.Spans.clear();
    std::vector<std::vector<uint8_t>>& parts = out.Buffers;
    std::vector<int> codes(strips, KIT_ERR_FAILURE);
    const int encoded = ParallelFor(strips, [&](int s0, int s1) {
        for (int s = s0; s < s1; ++s) {
            const int y0 = s * stripBlockRows * 8;
            const int rows = std::min(bmp.Height - y0, stripBlockRows * 8);
            codes[s] = EncodeStrip(bmp, y0, rows, quality, s == 0 ? icc : nullptr, parts[s]);
        }
    }, 1'000'000);
    if (encoded != KIT_SUCCESS) return encoded;
    for (int rc : codes)
        if (rc != KIT_SUCCESS) return rc;
    if (strips == 1) {
        out.Spans.push_back({parts[0].data(), parts[0].size()});
        return KIT_SUCCESS;
    }
    // Header of the first strip with the full height and a restart interval.
    const std::vector<uint8_t>& first = parts[0];
    size_t sofPos = 0;
    const size_t sos = WalkSegments(first, [&](size_t pos, uint8_t code, size_t) {
        if (code == 0xC0) sofPos = pos;
    });
    if (!sos || !sofPos) return KIT_ERR_FAILURE;
    std::vector<uint8_t>& head = parts[size_t(strips)];
    head.assign(first.begin(), first.begin() + long(sos));
    head[sofPos + 5] = uint8_t(bmp.Height >> 8);
    head[sofPos + 6] = uint8_t(bmp.Height & 0xFF);
    const int interval = mcusPerRow * stripBlockRows;
    const uint8_t dri[] = {0xFF, 0xDD, 0x00, 0x04, uint8_t(interval >> 8), uint8_t(interval & 0xFF)};
    head.insert(head.end(), dri, dri + sizeof dri);
    out.Spans.push_back({head.data(), head.size()});
    // Each strip's scan without its end marker, then a restart marker, and the end at the end.
    std::vector<uint8_t>& markers = parts[size_t(strips) + 1];
    markers.resize(size_t(strips) * 2);
    for (int s = 0; s < strips; ++s) {
        const std::vector<uint8_t>& p = parts[size_t(s)];
        const size_t partSos = s == 0 ? sos : WalkSegments(p, [](size_t, uint8_t, size_t) {});
        if (!partSos || p.size() < partSos + 6) return KIT_ERR_FAILURE;
        const size_t data = s == 0 ? partSos : partSos + 2 + Be16(&p[partSos + 2]);
        out.Spans.push_back({p.data() + data, p.size() - 2 - data});
        uint8_t* marker = &markers[size_t(s) * 2];
        marker[0] = 0xFF;
        marker[1] = s + 1 < strips ? uint8_t(0xD0 + s % 8) : 0xD9;
        out.Spans.push_back({marker, 2});
    }
    return KIT_SUCCESS;
}

}  // namespace

size_t EncodedJpeg::Size() const {
    size_t n = 0;
    for (const auto& span : Spans) n += span.second;
    return n;
}

int EncodeJpegPieces(const KitBitmap& bmp, int quality, const std::vector<uint8_t>* icc, EncodedJpeg& out) {
    try {
        return EncodeStrips(bmp, quality, icc, out);
    } catch (const std::bad_alloc&) {
        return KIT_ERR_NO_MEMORY;
    }
}

int EncodeJpeg(const KitBitmap& bmp, int quality, const std::vector<uint8_t>* icc, std::vector<uint8_t>& out) {
    EncodedJpeg pieces;
    const int rc = EncodeJpegPieces(bmp, quality, icc, pieces);
    if (rc != KIT_SUCCESS) return rc;
    try {
        out.clear();
        out.reserve(pieces.Size());
        for (const auto& [data, size] : pieces.Spans) out.insert(out.end(), data, data + size);
    } catch (const std::bad_alloc&) {
        return KIT_ERR_NO_MEMORY;
    }
    return KIT_SUCCESS;
}

int ExtractJpegIccProfile(const std::vector<uint8_t>& j, std::vector<uint8_t>& profile) {
    std::map<int, std::pair<size_t, size_t>> chunks;  // sequence number -> data position, length
    int count = 0;
    const size_t sos = WalkSegments(j, [&](size_t pos, uint8_t code, size_t len) {
        if (!IsIccSegment(j, pos, code, len)) return;
        chunks[j[pos + 16]] = {pos + 18, len - 16};
        count = j[pos + 17];
    });
    if (!sos) return KIT_ERR_FILE_FORMAT;
    if (chunks.empty()) return KIT_ERR_ICC_NONE;
    if (int(chunks.size()) != count) return KIT_ERR_ICC_INVALID;
    profile.clear();
    int expected = 1;
    for (auto& [seq, where] : chunks) {
        if (seq != expected++) return KIT_ERR_ICC_INVALID;
        profile.insert(profile.end(), j.begin() + long(where.first), j.begin() + long(where.first + where.second));
    }
    return KIT_SUCCESS;
}

int InsertJpegIccProfile(const std::vector<uint8_t>& j, const std::vector<uint8_t>& profile, std::vector<uint8_t>& out) {
    constexpr size_t kChunk = 65519;
    const size_t count = (profile.size() + kChunk - 1) / kChunk;
    if (profile.empty() || count > 255) return KIT_ERR_ICC_INVALID;
    std::vector<std::pair<size_t, size_t>> keep;  // segments kept, in order
    bool jfifFirst = false;
    const size_t sos = WalkSegments(j, [&](size_t pos, uint8_t code, size_t len) {
        if (IsIccSegment(j, pos, code, len)) return;
        if (keep.empty() && code == 0xE0) jfifFirst = true;
        keep.push_back({pos, 2 + len});
    });
    if (!sos) return KIT_ERR_FILE_FORMAT;
    out.clear();
    out.reserve(j.size() + profile.size() + count * 18);
    out.push_back(0xFF);
    out.push_back(0xD8);
    auto copy = [&](std::pair<size_t, size_t> seg) {
        out.insert(out.end(), j.begin() + long(seg.first), j.begin() + long(seg.first + seg.second));
    };
    size_t k = 0;
    if (jfifFirst) copy(keep[k++]);
    for (size_t i = 0; i < count; ++i) {
        const size_t n = std::min(kChunk, profile.size() - i * kChunk);
        const size_t len = n + 16;
        const uint8_t head[] = {0xFF, 0xE2, uint8_t(len >> 8), uint8_t(len & 0xFF)};
        out.insert(out.end(), head, head + 4);
        static const char kSig[] = "ICC_PROFILE";
        out.insert(out.end(), kSig, kSig + 12);
        out.push_back(uint8_t(i + 1));
        out.push_back(uint8_t(count));
        out.insert(out.end(), profile.begin() + long(i * kChunk), profile.begin() + long(i * kChunk + n));
    }
    for (; k < keep.size(); ++k) copy(keep[k]);
    out.insert(out.end(), j.begin() + long(sos), j.end());
    return KIT_SUCCESS;
}

}  // namespace kit
