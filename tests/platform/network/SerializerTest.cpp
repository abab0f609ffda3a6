/*
 * Checks, without any network traffic, how requests are built and answers are read. Header fields
 * form the base: they compare names without case and refuse what would break a header. The request
 * serializers put parameters into the URL or the body depending on the method and report failures
 * through an Error, while the response serializer turns status and bytes into an object or an
 * error. The multipart builder is compared byte for byte with the expected body.
 */
#include "platform/codec/Json.h"
#include "platform/network/HttpHeaderFields.h"
#include "platform/network/MultipartFormBuilder.h"
#include "platform/network/NetworkErrors.h"
#include "platform/network/RequestSerializer.h"
#include "platform/network/ResponseSerializer.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(HttpHeaderFieldsTest, NamesCompareWithoutCaseAndKeepTheirPlace)
{
    HttpHeaderFields fields;
    fields.setValue(QStringLiteral("Accept"), QStringLiteral("a"));
    fields.setValue(QStringLiteral("X-Two"), QStringLiteral("2"));
    fields.setValue(QStringLiteral("accept"), QStringLiteral("b"));
    ASSERT_EQ(fields.size(), 2);
    // Setting a field again under another case replaces the value in place: the first spelling and
    // the position stay.
    EXPECT_EQ(fields.fields().at(0), qMakePair(QStringLiteral("Accept"), QStringLiteral("b")));
    EXPECT_EQ(fields.value(QStringLiteral("ACCEPT")), QStringLiteral("b"));

    fields.setValue(QStringLiteral("x-two"), QString()); // empty removes
    EXPECT_FALSE(fields.contains(QStringLiteral("X-Two")));
}

TEST(HttpHeaderFieldsTest, RefusesFieldsThatWouldSplitTheHeader)
{
    HttpHeaderFields fields;
    EXPECT_FALSE(fields.setValue(QStringLiteral("X-A"), QStringLiteral("v\r\nInjected: 1")));
    EXPECT_FALSE(fields.setValue(QStringLiteral("X-A"), QStringLiteral("v\nw")));
    EXPECT_FALSE(fields.setValue(QStringLiteral("Bad Name"), QStringLiteral("v")));
    EXPECT_FALSE(fields.setValue(QStringLiteral("Bad:Name"), QStringLiteral("v")));
    // A refused field is not stored in part or in a cleaned-up form; after four refusals the list
    // is still empty.
    EXPECT_TRUE(fields.isEmpty());
}

TEST(HttpHeaderFieldsTest, NamesAreTokensOfVisibleAscii)
{
    // The prefix is a valid name by itself, so a refusal can only come from the appended
    // character: one of the HTTP separators, a letter outside ASCII or the DEL control character.
    for (const QChar c : QStringLiteral("\"(),/:;<=>?@[\\]{}\u00e9\u007f"))
        EXPECT_FALSE(HttpHeaderFields::isValidName(QStringLiteral("X") + c)) << "U+" << std::hex << int(c.unicode());
    EXPECT_TRUE(HttpHeaderFields::isValidName(QStringLiteral("!#$%&'*+-.^_`|~09AZaz")));
}

// The default URL already has a query, so tests that add parameters also show that the existing
// item survives.
std::optional<HttpRequest> build(const HttpRequestSerializer &serializer, const QString &method,
                                 const QVariant &parameters, Error *error = nullptr,
                                 const QString &url = QStringLiteral("https://api.example.test/x?keep=1"))
{
    return serializer.requestWithMethod(method, url, parameters, error);
}

TEST(RequestSerializerTest, QueryMethodsEncodeNestedParametersIntoTheUrl)
{
    JsonRequestSerializer serializer;
    serializer.setMethodsEncodingParametersInUri({QStringLiteral("GET"), QStringLiteral("HEAD")});
    const QVariantMap parameters{
        {QStringLiteral("q"), QStringLiteral("a b&c=d+é")},
        {QStringLiteral("n"), 3},
        {QStringLiteral("f"), 1.5},
        {QStringLiteral("on"), true},
        {QStringLiteral("list"), QVariantList{1, 2}},
        {QStringLiteral("user"), QVariantMap{{QStringLiteral("name"), QStringLiteral("x")}}},
    };
    // The method is given in lower case on purpose: it must be matched against the set of query
    // methods without regard to case and come out in upper case.
    const auto request = build(serializer, QStringLiteral("get"), parameters);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, QStringLiteral("GET"));
    EXPECT_TRUE(request->body.isEmpty());
    EXPECT_FALSE(request->headerFields.contains(QStringLiteral("Content-Type")));

    const QUrlQuery query(request->url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("keep")), QStringLiteral("1"));
    // The value contains a space, & and =. If they went into the URL unescaped, the query would
    // split into a second item named c.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("a b&c=d+é"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("n")), QStringLiteral("3"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("f")), QStringLiteral("1.5"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("on")), QStringLiteral("true"));
    // The key list[] occurs once per element, so a lookup by key would show just one; collecting
    // the items keeps both and their order.
    QStringList items;
    for (const auto &item : query.queryItems(QUrl::FullyDecoded))
        items << item.first + u'=' + item.second;
    EXPECT_TRUE(items.contains(QStringLiteral("user[name]=x")));
    EXPECT_EQ(items.filter(QStringLiteral("list[]=")), (QStringList{QStringLiteral("list[]=1"), QStringLiteral("list[]=2")}));
}

TEST(RequestSerializerTest, BodyMethodsWriteJsonOrFormAndKeepAGivenContentType)
{
    JsonRequestSerializer json;
    const QVariantMap parameters{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x y")}};
    const auto jsonRequest = build(json, QStringLiteral("DELETE"), parameters);
    ASSERT_TRUE(jsonRequest); // the JSON serializer's default still lists DELETE in the URI set
    EXPECT_TRUE(jsonRequest->body.isEmpty());
    // With DELETE taken out of the set, the same call writes its parameters into the body.
    json.setMethodsEncodingParametersInUri({QStringLiteral("GET")});
    const auto deleteWithBody = build(json, QStringLiteral("DELETE"), parameters);
    ASSERT_TRUE(deleteWithBody);
    // Comparing the parsed value keeps the test independent of key order and spacing in the JSON
    // text.
    EXPECT_EQ(Json::parse(deleteWithBody->body).value_or(QVariant()), QVariant(parameters));
    EXPECT_EQ(deleteWithBody->value(QStringLiteral("content-type")), QStringLiteral("application/json"));

    HttpRequestSerializer form;
    // The serializer takes the value first and the field name second, the reverse of
    // HttpHeaderFields::setValue. A Content-Type set this way wins over the one the serializer
    // would add.
    form.setValue(QStringLiteral("text/custom"), QStringLiteral("Content-Type"));
    const auto formRequest = build(form, QStringLiteral("POST"), parameters);
    ASSERT_TRUE(formRequest);
    // A space in a form body is written as %20 and not as a plus sign.
    EXPECT_EQ(formRequest->body, QByteArray("a=1&b=x%20y"));
    EXPECT_EQ(formRequest->value(QStringLiteral("Content-Type")), QStringLiteral("text/custom"));
}

TEST(RequestSerializerTest, UnbuildableRequestsFailWithTheirDomain)
{
    JsonRequestSerializer serializer;
    Error error;
    // Raw bytes have no JSON form, so the body cannot be written.
    EXPECT_FALSE(build(serializer, QStringLiteral("POST"), QVariantMap{{QStringLiteral("d"), QByteArray("raw")}},
                       &error));
    EXPECT_EQ(error.domain, NetworkErrors::kRequestSerializationErrorDomain);
    EXPECT_EQ(error.code, NetworkErrors::InvalidParameters);

    // Query parameters need names, which a bare list does not have.
    EXPECT_FALSE(build(serializer, QStringLiteral("GET"), QVariantList{1}, &error));
    EXPECT_EQ(error.code, NetworkErrors::InvalidParameters);

    // A URL without scheme and host is a bad URL, while the ftp address below is well formed and
    // fails for its scheme; the two have different codes.
    EXPECT_FALSE(build(serializer, QStringLiteral("GET"), {}, &error, QStringLiteral("relative/path")));
    EXPECT_EQ(error.domain, NetworkErrors::kUrlErrorDomain);
    EXPECT_EQ(error.code, NetworkErrors::BadUrl);

    EXPECT_FALSE(build(serializer, QStringLiteral("GET"), {}, &error, QStringLiteral("ftp://host/file")));
    EXPECT_EQ(error.code, NetworkErrors::UnsupportedUrl);
}

TEST(RequestSerializerTest, DefaultFieldsGoOnEveryRequest)
{
    HttpRequestSerializer serializer;
    serializer.setValue(QStringLiteral("application/json"), QStringLiteral("Accept"));
    serializer.setValue(QStringLiteral("abc"), QStringLiteral("auth_key"));
    // Setting a null value takes the default field off again, so it must not reach the request
    // even as an empty header.
    serializer.setValue(QString(), QStringLiteral("auth_key"));
    const auto request = build(serializer, QStringLiteral("GET"), {});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value(QStringLiteral("Accept")), QStringLiteral("application/json"));
    EXPECT_FALSE(request->headerFields.contains(QStringLiteral("auth_key")));
}

TEST(ResponseSerializerTest, JsonAnswersStatusAndContent)
{
    JsonResponseSerializer serializer;
    HttpResponse response{200, QUrl(QStringLiteral("https://h/x")), {}};

    auto ok = serializer.serialize(response, R"({"success":true})");
    EXPECT_FALSE(ok.error);
    EXPECT_EQ(ok.object.toMap().value(QStringLiteral("success")), QVariant(true));

    // A body of nothing but whitespace counts as an empty answer: no error, and an invalid object
    // to tell it from a parsed value.
    auto empty = serializer.serialize(response, " \n");
    EXPECT_FALSE(empty.error);
    EXPECT_FALSE(empty.object.isValid());

    auto notJson = serializer.serialize(response, "<html>");
    ASSERT_TRUE(notJson.error);
    EXPECT_EQ(notJson.error->domain, NetworkErrors::kResponseSerializationErrorDomain);
    EXPECT_EQ(notJson.error->code, NetworkErrors::NotJson);

    // The status decides before the content: this body is valid JSON, yet the result is an error.
    // Its raw bytes travel in userInfo so that a caller can still read the server's message.
    response.statusCode = 500;
    auto failed = serializer.serialize(response, R"({"errorString":"boom"})");
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, NetworkErrors::UnacceptableStatusCode);
    EXPECT_EQ(failed.error->userInfo.value(QStringLiteral("statusCode")), QVariant(500));
    EXPECT_EQ(failed.error->userInfo.value(QStringLiteral("url")), QVariant(QStringLiteral("https://h/x")));
    EXPECT_EQ(failed.error->userInfo.value(QStringLiteral("responseData")).toByteArray(),
              QByteArray(R"({"errorString":"boom"})"));

    // Probes both ends of the accepted range: 199 is just below it and 299 still inside.
    response.statusCode = 199;
    EXPECT_TRUE(serializer.serialize(response, "{}").error);
    response.statusCode = 299;
    EXPECT_FALSE(serializer.serialize(response, "{}").error);
}

TEST(MultipartFormBuilderTest, BodyIsStableAndPartHeadersCannotBeSplit)
{
    MultipartFormBuilder builder;
    // The quote and line break in the file name would end the quoted value or start a new header
    // line; they must come out as %22, %0D and %0A.
    builder.appendPart("PNGDATA", QStringLiteral("file"), QStringLiteral("a\"b\r\n.png"), QStringLiteral("image/png"));
    builder.appendFormField("value", QStringLiteral("field"));
    const QByteArray body = builder.body();
    EXPECT_EQ(body, builder.body());
    EXPECT_TRUE(builder.contentType().endsWith(QString::fromLatin1(builder.boundary())));

    const QByteArray b = builder.boundary();
    // Each part opens with two dashes and the boundary, a blank line separates its headers from
    // the data, and the closing boundary has two more dashes. A plain field has neither file name
    // nor content type.
    const QByteArray expected =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a%22b%0D%0A.png\"\r\n"
        "Content-Type: image/png\r\n\r\nPNGDATA\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"field\"\r\n\r\nvalue\r\n"
        "--" + b + "--\r\n";
    EXPECT_EQ(body, expected);
}

TEST(MultipartFormBuilderTest, BoundaryNeverOccursInTheData)
{
    MultipartFormBuilder builder;
    const QByteArray original = builder.boundary();
    // The boundary is embedded between other bytes, so the check has to search the whole data and
    // not just its start.
    const QByteArray data = "x" + original + "y";
    builder.appendPart(data, QStringLiteral("f"), QStringLiteral("f.bin"), {});
    // Adding a part can change the boundary, so the boundary and the content type derived from it
    // should be read after the last part has been added.
    EXPECT_NE(builder.boundary(), original);
    EXPECT_FALSE(data.contains(builder.boundary()));
}

} // namespace
