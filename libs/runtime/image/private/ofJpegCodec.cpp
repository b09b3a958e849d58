#include <cstdio> // jpeglib.h needs FILE and size_t first

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "ofImageCodecsPrivate.h"

namespace {

// `manager` must stay the first member: the library hands back a pointer to it, which jpegFail
// casts to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    std::string message;
};

// Stands in for the library's own error_exit, which would end the process. It may not return, and
// it copies the text out before the jump because the library object is destroyed after it.
[[noreturn]] void jpegFail(j_common_ptr info) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    char buffer[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, buffer);
    errors->message = buffer;
    std::longjmp(errors->jump, 1);
}

// Warnings that mean the data is cut short or damaged fail the decode: the
// library would otherwise fill the rest of the picture with grey.
void jpegMessage(j_common_ptr info, int level) {
    // Negative levels are warnings; zero and up are trace messages, which are ignored.
    if (level >= 0) {
        return;
    }
    switch (info->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
    case JWRN_JFIF_MAJOR:
        return;
    default:
        jpegFail(info);
    }
}

// Progressive files of endless tiny scans take minutes each; no real file has this many.
constexpr int maxScans = 1000;

// As in JpegErrors, `manager` comes first so that the pointer in info->progress can be cast back.
struct JpegProgress {
    jpeg_progress_mgr manager;
    JpegErrors* errors;
    bool drawingOut; // between jpeg_start_decompress and the last line
};

void jpegProgress(j_common_ptr info) {
    if (!info->is_decompressor) {
        return;
    }
    j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    JpegErrors* errors = reinterpret_cast<JpegProgress*>(info->progress)->errors;
    if (decompress->input_scan_number > maxScans) {
        errors->message = "more than 1000 scans";
        std::longjmp(errors->jump, 1);
    }
    // An arithmetic-coded scan that meets the end marker early decodes the rest as
    // zeros without a warning: a cut-off file, or a tiny one claiming a huge picture.
    // A single scan is read as it is drawn out, so the end marker is met at most an
    // MCU row or two before the last line. Huffman-coded scans are left out: their
    // decoder warns on a cut-off file itself, and reads so far ahead on a small,
    // flat picture at low quality that it meets the marker many rows early.
    const JDIMENSION slack = static_cast<JDIMENSION>(decompress->max_v_samp_factor) * DCTSIZE * 2;
    JpegProgress* progress = reinterpret_cast<JpegProgress*>(info->progress);
    if (progress->drawingOut && decompress->arith_code && !jpeg_has_multiple_scans(decompress) &&
        decompress->unread_marker == JPEG_EOI &&
        decompress->output_scanline + slack < decompress->output_height) {
        errors->message = "the image data ends at line " + std::to_string(decompress->output_scanline) +
                          " of " + std::to_string(decompress->output_height) + " (the file is truncated)";
        std::longjmp(errors->jump, 1);
    }
}

} // namespace

bool of::priv::decodeJpeg(const unsigned char* data, std::size_t size, ofPixels& out, std::string& error) {
    if (!isJpeg(data, size)) {
        error = "not a JPEG file";
        return false;
    }
    jpeg_decompress_struct info;
    JpegErrors errors;
    JpegProgress progress;
    // Both vectors are declared ahead of setjmp, so they are still alive after a jump back and are
    // freed on return.
    std::vector<JSAMPROW> rows;
    std::vector<unsigned char> cmyk;
    // The error handlers are in place before the object is created, because creating it can
    // already fail through them.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        out.clear();
        error = errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // Set after jpeg_create_decompress, which zeroes the struct apart from a few fields such as
    // err.
    progress.manager.progress_monitor = jpegProgress;
    progress.errors = &errors;
    progress.drawingOut = false;
    info.progress = &progress.manager;
    // The library reads from `data` directly, so the buffer has to outlive the decode.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // Markers are thrown away unless asked for before the header is read. EXIF lives in APP1, and
    // 0xFFFF is enough for a marker of the greatest length.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);

    const bool isCmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so both are drawn out as CMYK and
    // converted by the loop below.
    if (isCmyk) {
        info.out_color_space = JCS_CMYK;
    } else if (info.jpeg_color_space == JCS_GRAYSCALE) {
        info.out_color_space = JCS_GRAYSCALE;
    } else {
        info.out_color_space = JCS_RGB;
    }
    const int channels = info.out_color_space == JCS_GRAYSCALE ? 1 : 3;
    // Checked before the library allocates its buffers for the whole picture.
    const std::string problem =
        pixelSizeProblem(info.image_width, info.image_height, isCmyk ? 4 : channels, 1);
    if (!problem.empty()) {
        jpeg_destroy_decompress(&info);
        error = problem;
        return false;
    }
    // The field is a long, which has 32 bits on some platforms, so a limit of 8 GiB is passed as
    // 0x7fffffff.
    info.mem->max_memory_to_use =
        static_cast<long>(ofGetMaxPixelBytes() > 0x7fffffffu ? 0x7fffffff : ofGetMaxPixelBytes());
    jpeg_start_decompress(&info);
    progress.drawingOut = true;
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    out.allocateForOverwrite(width, height, channels);
    if (isCmyk) {
        cmyk.resize(static_cast<std::size_t>(width) * 4);
        // Adobe's files store CMYK inverted; others store it as is.
        const bool inverted = info.saw_Adobe_marker;
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = cmyk.data();
            unsigned char* target =
                out.getData() + static_cast<std::size_t>(info.output_scanline) * width * 3;
            jpeg_read_scanlines(&info, &row, 1);
            for (int x = 0; x < width; ++x) {
                unsigned c = cmyk[x * 4], m = cmyk[x * 4 + 1], y = cmyk[x * 4 + 2], k = cmyk[x * 4 + 3];
                // From here on 255 means no ink in both variants, so the product of a colour and k
                // is directly the light left over.
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                // Adding 127 rounds the division to nearest: c = 200 and k = 128 give (25600 +
                // 127) / 255 = 100.
                target[x * 3] = static_cast<unsigned char>((c * k + 127) / 255);
                target[x * 3 + 1] = static_cast<unsigned char>((m * k + 127) / 255);
                target[x * 3 + 2] = static_cast<unsigned char>((y * k + 127) / 255);
            }
        }
    } else {
        rows.resize(height);
        for (int y = 0; y < height; ++y) {
            rows[y] = out.getData() + static_cast<std::size_t>(y) * width * channels;
        }
        while (info.output_scanline < info.output_height) {
            // One call may deliver fewer lines than asked for, so each round goes on from
            // output_scanline.
            jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                                info.output_height - info.output_scanline);
        }
    }
    int orientation = 1;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1) {
            // APP1 also carries blocks other than EXIF, which read as 1, so the search goes on
            // until a marker gives another value. The list belongs to the library object and has
            // to be read before that is destroyed.
            orientation = exifOrientation(marker->data, marker->data_length);
            if (orientation != 1) {
                break;
            }
        }
    }
    // Finishing can still fail and jump, in which case the drawn pixels are cleared again.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // A quarter turn swaps width and height, so it waits until nothing uses the row pointers any
    // more.
    applyExifOrientation(out, orientation);
    return true;
}

bool of::priv::encodeJpeg(const ofPixels& pixels, int quality, std::vector<unsigned char>& out,
                          std::string& error) {
    const int channels = pixels.getNumChannels();
    // Two channels would otherwise fall into the RGBX case below and be read as four bytes a
    // pixel.
    if (!pixels.isAllocated() || channels == 2) {
        error = pixels.isAllocated() ? "grey and alpha pixels need converting first" : "the pixels are empty";
        return false;
    }
    jpeg_compress_struct info;
    JpegErrors errors;
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        error = errors.message;
        return false;
    }
    jpeg_create_compress(&info);
    // Given a null buffer, the library allocates and grows one with malloc; it is ours to free on
    // both ways out.
    jpeg_mem_dest(&info, &buffer, &bufferSize);
    info.image_width = static_cast<JDIMENSION>(pixels.getWidth());
    info.image_height = static_cast<JDIMENSION>(pixels.getHeight());
    info.input_components = channels;
    // RGBX, a libjpeg-turbo extension, takes four bytes a pixel and ignores the fourth, which
    // drops the alpha without a copy.
    info.in_color_space = channels == 1 ? JCS_GRAYSCALE : (channels == 3 ? JCS_RGB : JCS_EXT_RGBX);
    // The defaults depend on in_color_space, so that is set before; they also reset the quality,
    // so that is set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.getRow(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The final pointer and size are stored by jpeg_finish_compress, so the copy cannot come
    // earlier.
    out.assign(buffer, buffer + bufferSize);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}
