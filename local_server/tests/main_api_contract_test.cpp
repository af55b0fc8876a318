/*
 * Contract tests for the user-settings and main routes, run against the one server that
 * ContractTest starts for the whole suite. Each test signs up fresh accounts through newToken or
 * consentingToken and sends requests through the fixture's HttpClient. It then checks status
 * codes, JSON error codes and, for training samples, the files the server writes under its data
 * directory. The training tests start from consentingToken, so the account has already switched
 * consent on before anything is posted to submit_for_training.
 */
#include "support/contract_fixture.h"
#include "support/test_audio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace local_server_test;

namespace {

// Adds two helpers to the shared fixture: an account that has given training consent, and a
// listing of the stored training samples.
class MainApiContract : public ContractTest {
protected:
    // A new account that allows its recordings to be used for training.
    QString consentingToken() {
        const QString token = newToken();
        const auto allowed = http_.postJson(url(u"/user/v1/update_user_settings"_s),
                                            {{u"use_recordings_for_training"_s, true}}, token);
        // EXPECT rather than ASSERT, so the token is still returned when the update fails, and the
        // caller's own checks then show what the refused consent causes.
        EXPECT_EQ(allowed.status, 200);
        return token;
    }
    QStringList trainingFiles() const {
        // Only regular files are listed, in QDir's default sort order. Two calls with the same
        // files therefore give equal lists, which lets RefusedTrainingSamplesLeaveNothingBehind
        // compare before and after with plain equality.
        return QDir(server_->dataDir() + u"/data/training"_s).entryList(QDir::Files);
    }
};

TEST_F(MainApiContract, EveryMainRouteNeedsAValidBearerToken) {
    const std::vector<std::pair<QByteArray, QString>> routes{
        {"GET", u"/user/v1/get_user_settings"_s},      {"POST", u"/user/v1/update_user_settings"_s},
        {"POST", u"/main/v1/submit_feedback"_s},       {"POST", u"/main/v1/transcribe"_s},
        {"POST", u"/main/v1/submit_for_training"_s},
    };
    for (const auto& [method, path] : routes) {
        // Three ways to be unauthenticated: no Authorization header, a Bearer token the server
        // never issued, and another scheme. The same "{}" body goes to every route, GET included,
        // so getting 401 instead of 400 shows the token is checked before the body.
        for (const QByteArray& authorization : {QByteArray(), QByteArray("Bearer nope"), QByteArray("Basic abc")}) {
            Headers headers;
            // An empty value means the header is left out entirely, not sent with an empty value.
            if (!authorization.isEmpty()) headers.append({"Authorization", authorization});
            const auto response = http_.send(method, url(path), "{}", headers);
            EXPECT_EQ(response.status, 401) << path.toStdString();
            EXPECT_EQ(response.errorCode(), u"UNAUTHORIZED"_s) << path.toStdString();
        }
    }
}

TEST_F(MainApiContract, TrainingConsentIsStoredPerUser) {
    const QString token = newToken();
    const QString other = newToken();
    // A new account starts with consent off, and the settings object holds exactly this one key.
    EXPECT_EQ(http_.get(url(u"/user/v1/get_user_settings"_s), token).json(),
              QJsonObject({{u"use_recordings_for_training"_s, false}}));
    const auto updated = http_.postJson(url(u"/user/v1/update_user_settings"_s), {{u"use_recordings_for_training"_s, true}}, token);
    EXPECT_EQ(updated.status, 200);
    EXPECT_EQ(http_.get(url(u"/user/v1/get_user_settings"_s), token).json().value(u"use_recordings_for_training"_s), true);
    // The second account still reads false, so the update on the first account's token changed
    // only that account.
    EXPECT_EQ(http_.get(url(u"/user/v1/get_user_settings"_s), other).json().value(u"use_recordings_for_training"_s), false);

    // A string instead of a boolean, an object without the field, and a body that is not JSON:
    // each must be refused with 400.
    for (const QByteArray& bad : {QByteArray(R"({"use_recordings_for_training":"false"})"), QByteArray("{}"), QByteArray("nope")}) {
        EXPECT_EQ(http_.post(url(u"/user/v1/update_user_settings"_s), bad, "application/json", token).status, 400);
    }
    // After the three refused updates the stored value is still true, so a rejected request
    // changes nothing.
    EXPECT_EQ(http_.get(url(u"/user/v1/get_user_settings"_s), token).json().value(u"use_recordings_for_training"_s), true);
}

TEST_F(MainApiContract, FeedbackIsStoredAndEchoed) {
    const QString token = newToken();
    const auto response = http_.postJson(url(u"/main/v1/submit_feedback"_s),
        {{u"category"_s, u"featureRequest"_s}, {u"rating"_s, 5}, {u"feedback"_s, u"More languages, please"_s}}, token);
    ASSERT_EQ(response.status, 200) << response.body.toStdString();
    const auto body = response.json();
    EXPECT_EQ(body.value(u"success"_s), true);
    EXPECT_TRUE(body.value(u"message"_s).isString());
    const auto feedback = body.value(u"feedback"_s).toObject();
    EXPECT_FALSE(feedback.value(u"id"_s).toString().isEmpty());
    EXPECT_EQ(feedback.value(u"category"_s), u"featureRequest"_s);
    // Compared as a double because a JSON number has no separate integer type in QJsonValue.
    EXPECT_EQ(feedback.value(u"rating"_s).toDouble(), 5.0);
    EXPECT_EQ(feedback.value(u"feedback"_s), u"More languages, please"_s);
    // created_at must parse as ISO 8601 with milliseconds, which is the same format the session
    // expiry checks use.
    EXPECT_TRUE(QDateTime::fromString(feedback.value(u"created_at"_s).toString(), Qt::ISODateWithMs).isValid());
}

TEST_F(MainApiContract, FeedbackRefusesInvalidEntries) {
    const QString token = newToken();
    // In order: rating below 1, rating above 5, a fractional rating, an unknown category, a rating
    // sent as a string, and no feedback text. Only the presence of an error code is checked, not
    // its value.
    for (const QByteArray& bad : {
             QByteArray(R"({"category":"bug","rating":0,"feedback":"x"})"),
             QByteArray(R"({"category":"bug","rating":6,"feedback":"x"})"),
             QByteArray(R"({"category":"bug","rating":2.5,"feedback":"x"})"),
             QByteArray(R"({"category":"praise","rating":3,"feedback":"x"})"),
             QByteArray(R"({"category":"bug","rating":"3","feedback":"x"})"),
             QByteArray(R"({"category":"bug","rating":3})"),
         }) {
        const auto response = http_.post(url(u"/main/v1/submit_feedback"_s), bad, "application/json", token);
        EXPECT_EQ(response.status, 400) << bad.toStdString();
        EXPECT_FALSE(response.errorCode().isEmpty()) << bad.toStdString();
    }
}

TEST_F(MainApiContract, TrainingSampleKeepsTheAudioAndAnswersAnId) {
    const QString token = consentingToken();
    const QByteArray audio = spokenFlac(u"open the door"_s);
    // Runs once with user_edited_text and once without. withEdit also picks the quoted boundary
    // form in multipartBody, so both Content-Type spellings are covered.
    for (const bool withEdit : {true, false}) {
        QList<FormField> fields{{"model", "pocketsphinx-en-us", {}, {}}, {"generated_text", "open the door", {}, {}}};
        if (withEdit) fields.append({"user_edited_text", "Open the door.", {}, {}});
        fields.append({"transcript_requested_at", "2026-03-01T10:15:00.000", {}, {}});
        // The file part comes last. The server must find it by name, not by position.
        fields.append({"file", audio, "recording.flac", "audio/flac"});
        const auto [contentType, body] = multipartBody(fields, withEdit);
        const auto response = http_.post(url(u"/main/v1/submit_for_training"_s), body, contentType, token);
        ASSERT_EQ(response.status, 200) << response.body.toStdString();
        // The answered training_id names the stored file: <id>.flac under data/training.
        const QString id = response.json().value(u"training_id"_s).toString();
        ASSERT_FALSE(id.isEmpty());
        QFile stored(server_->dataDir() + u"/data/training/"_s + id + u".flac"_s);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        // The stored bytes must equal the upload exactly, so the audio is kept as sent, not
        // converted.
        EXPECT_EQ(stored.readAll(), audio);
    }
}

TEST_F(MainApiContract, RefusedTrainingSamplesLeaveNothingBehind) {
    const QString token = consentingToken();
    const QStringList before = trainingFiles();
    // A form the server would accept. Each case below removes or breaks exactly one thing in it.
    const QList<FormField> complete{{"model", "m", {}, {}}, {"generated_text", "g", {}, {}},
                                    {"transcript_requested_at", "2026-03-01T10:15:00.000", {}, {}},
                                    {"file", "fLaC....", "recording.flac", "audio/flac"}};
    struct Case { std::string what; QByteArray contentType; QByteArray body; };
    std::vector<Case> cases;
    // Builds the complete form minus the field with the given name.
    auto without = [&](const QByteArray& name) {
        QList<FormField> fields;
        for (const auto& field : complete) if (field.name != name) fields.append(field);
        return multipartBody(fields);
    };
    // generated_text is present in every case, so these three fields are the ones checked as
    // required.
    for (const QByteArray name : {"file", "model", "transcript_requested_at"}) {
        const auto [type, body] = without(name);
        cases.push_back({name.toStdString(), type, body});
    }
    const auto [type, body] = multipartBody(complete);
    // The closing line is 35 bytes: two dashes, the 29-byte boundary, two dashes and CRLF. Cutting
    // 40 bytes removes it, the CRLF before it and the last 3 bytes of the file value, leaving a
    // body with no end delimiter.
    cases.push_back({"truncated body", type, body.left(body.size() - 40)});
    // A valid body, but the Content-Type has no boundary parameter, so the body cannot be split
    // into parts.
    cases.push_back({"no boundary", "multipart/form-data", body});
    cases.push_back({"JSON instead of a form", "application/json", "{}"});
    // The Content-Type is correct but there are no bytes at all.
    cases.push_back({"empty body", type, ""});
    QList<FormField> wrongType = complete;
    // last() is the file part. Declaring it text/html instead of audio must be enough to refuse
    // the upload.
    wrongType.last().contentType = "text/html";
    const auto [htmlType, htmlBody] = multipartBody(wrongType);
    cases.push_back({"not audio", htmlType, htmlBody});
    for (const auto& c : cases) {
        const auto response = http_.post(url(u"/main/v1/submit_for_training"_s), c.body, c.contentType, token);
        EXPECT_EQ(response.status, 400) << c.what;
        EXPECT_FALSE(response.errorCode().isEmpty()) << c.what;
    }
    // No refused request leaves a file behind, not even a partial one.
    EXPECT_EQ(trainingFiles(), before);
}

} // namespace
