/*
 * Decodes a JPEG with libjpeg from memory and records header facts and the BGR pixels in a
 * DecodedJpeg. libjpeg reports fatal errors through errorExit, which longjmps back to
 * decodeGuarded. There the decompressor is destroyed and false is returned, and decodeJpeg turns
 * that into an exception carrying libjpeg's message code. After a successful decode, decodeJpeg
 * walks the raw bytes itself to list the marker segments and to check the trailing EOI marker.
 */
#include "DecodedJpeg.h"

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace pelmorra::test {

namespace {

struct Decompression {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    std::jmp_buf jump;
    const std::vector<std::uint8_t>* bytes;
    DecodedJpeg* out;
};

void errorExit(j_common_ptr cinfo)
{
    // client_data points at Decompression::jump, set in decodeSteps, so control returns to the
    // setjmp in decodeGuarded instead of libjpeg exiting the process.
    std::longjmp(*static_cast<std::jmp_buf*>(cinfo->client_data), 1);
}

void decodeSteps(Decompression& d)
{
    jpeg_decompress_struct* cinfo = &d.cinfo;
    jpeg_create_decompress(cinfo);
    cinfo->client_data = &d.jump;
    jpeg_mem_src(cinfo, d.bytes->data(), static_cast<unsigned long>(d.bytes->size()));
    jpeg_read_header(cinfo, TRUE);

    DecodedJpeg& out = *d.out;
    out.width = static_cast<int>(cinfo->image_width);
    out.height = static_cast<int>(cinfo->image_height);
    out.components = cinfo->num_components;
    out.progressive = cinfo->progressive_mode;
    out.arithmetic = cinfo->arith_code;
    out.jfif = cinfo->saw_JFIF_marker;
    out.jfifMajor = cinfo->JFIF_major_version;
    out.jfifMinor = cinfo->JFIF_minor_version;
    out.densityUnit = cinfo->density_unit;
    out.xDensity = cinfo->X_density;
    out.yDensity = cinfo->Y_density;
    out.adobe = cinfo->saw_Adobe_marker;
    for (int c = 0; c < std::min(3, cinfo->num_components); ++c) {
        out.componentIds[c] = cinfo->comp_info[c].component_id;
        out.sampling[c][0] = cinfo->comp_info[c].h_samp_factor;
        out.sampling[c][1] = cinfo->comp_info[c].v_samp_factor;
    }
    // Only tables 0 and 1 are copied, and only when the file defines them.
    for (int t = 0; t < 2; ++t)
        if (cinfo->quant_tbl_ptrs[t])
            std::copy(cinfo->quant_tbl_ptrs[t]->quantval, cinfo->quant_tbl_ptrs[t]->quantval + 64, out.quantisation[t]);

    // BGR output matches the packed 3-byte Bgr layout, so scanlines are decoded straight into the
    // picture's rows.
    cinfo->out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(cinfo);
    out.picture = Picture(out.width, out.height);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&out.picture.at(0, static_cast<int>(cinfo->output_scanline)));
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
}

bool decodeGuarded(Decompression& d)
{
    d.cinfo.err = jpeg_std_error(&d.error);
    d.error.error_exit = errorExit;
    // decodeSteps runs in its own frame, so nothing in this function changes between setjmp and a
    // longjmp.
    if (setjmp(d.jump)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    decodeSteps(d);
    jpeg_destroy_decompress(&d.cinfo);
    return true;
}

} // namespace

DecodedJpeg decodeJpeg(const std::vector<std::uint8_t>& bytes)
{
    DecodedJpeg out;
    auto d = std::make_unique<Decompression>();
    d->bytes = &bytes;
    d->out = &out;
    if (!decodeGuarded(*d))
        throw std::runtime_error("libjpeg cannot decode the file: message " + std::to_string(d->error.msg_code));

    // The marker segments in front of the entropy-coded data.
    std::size_t pos = 2;
    // Each segment's big-endian length counts its own two length bytes, so an APP0 of length 16 at
    // position 2 puts the next marker at 20. The walk stops at SOS, where entropy-coded data
    // begins, or at the first byte that is not 0xFF.
    while (pos + 4 <= bytes.size() && bytes[pos] == 0xFF) {
        const std::uint8_t marker = bytes[pos + 1];
        out.markers.push_back(marker);
        if (marker == 0xDA)
            break;
        pos += 2 + (static_cast<std::size_t>(bytes[pos + 2]) << 8 | bytes[pos + 3]);
    }
    out.endsWithEoi = bytes.size() >= 2 && bytes[bytes.size() - 2] == 0xFF && bytes.back() == 0xD9;
    return out;
}

} // namespace pelmorra::test
