/*
 * Unit tests for MultipartForm::parse, which takes a Content-Type value and a raw body and either
 * returns the form or throws ApiError. Text fields are read with text(), which answers an empty
 * optional when the field is absent. File parts are read with part(), whose offset and size index
 * into the body that was passed in.
 */
#include "local_server/http/api_error.h"
#include "local_server/http/multipart.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using local_server::MultipartForm;

namespace {

// The file content holds CRLF followed by "--b0un", one byte short of the delimiter, plus a NUL
// and a 0xff byte. The parser must therefore match the whole delimiter and treat content as
// binary.
constexpr char kRawBody[] =
    "--b0und\r\n"
    "Content-Disposition: form-data; name=\"enable_postprocessing\"\r\n\r\n"
    "true\r\n"
    "--b0und\r\n"
    "Content-Disposition: form-data; name=\"file\"; filename=\"recording.flac\"\r\n"
    "Content-Type: audio/flac\r\n\r\n"
    "fLaC\r\n--b0un\x00\xff\r\n"
    "--b0und--\r\n";
// sizeof minus one drops only the literal's terminating NUL and keeps the embedded one. Building
// from the char pointer alone would stop at that embedded NUL.
const QByteArray kBody(kRawBody, sizeof(kRawBody) - 1);

TEST(Multipart, ReadsFieldsAndFilesWithQuotedOrBareBoundary) {
    for (const QByteArray type : {"multipart/form-data; boundary=b0und", "multipart/form-data; boundary=\"b0und\""}) {
        const auto form = MultipartForm::parse(type, kBody);
        EXPECT_EQ(form.text(u"enable_postprocessing"_s), u"true"_s);
        const auto* file = form.part(u"file"_s);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->fileName, u"recording.flac"_s);
        EXPECT_EQ(file->contentType, "audio/flac");
        // The expected content is 14 bytes: the 4 of fLaC, CRLF, the 6 of --b0un, NUL and 0xff.
        // The CRLF before the real delimiter belongs to the delimiter, not to the content.
        EXPECT_EQ(kBody.mid(file->offset, file->size), QByteArray("fLaC\r\n--b0un\x00\xff", 14));
        EXPECT_FALSE(form.text(u"language"_s).has_value());
    }
}

TEST(Multipart, RefusesMalformedBodies) {
    // In order: no boundary parameter, not multipart, a boundary that never occurs, a body missing
    // its last 12 bytes, an empty body, and a part whose headers never end. Then the file part
    // repeated before the closing delimiter, and a text field one byte over 1 MiB.
    const std::vector<std::pair<QByteArray, QByteArray>> cases{
        {"multipart/form-data", kBody},
        {"application/json", kBody},
        {"multipart/form-data; boundary=other", kBody},
        {"multipart/form-data; boundary=b0und", kBody.left(kBody.size() - 12)},
        {"multipart/form-data; boundary=b0und", ""},
        {"multipart/form-data; boundary=b0und", "--b0und\r\nno headers end--b0und--"},
        // A field twice: which one counts would depend on the reader.
        {"multipart/form-data; boundary=b0und",
         kBody.left(kBody.indexOf("--b0und--")) + kBody.mid(kBody.indexOf("\r\n--b0und\r\n") + 2)},
        {"multipart/form-data; boundary=b0und",
         "--b0und\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\n" +
             QByteArray(1024 * 1024 + 1, 'm') + "\r\n--b0und--\r\n"},
    };
    for (const auto& [type, body] : cases) {
        try {
            (void)MultipartForm::parse(type, body);
            // Reached only when parse returns normally. Any ApiError must carry 400, and an
            // exception of any other type escapes and fails the test.
            ADD_FAILURE() << "accepted " << type.toStdString();
        } catch (const local_server::ApiError& error) {
            EXPECT_EQ(error.status(), 400);
        }
    }
}

} // namespace
