#pragma once

#include "e2e_app.h"

#include <QString>

#include <optional>

namespace talvo::e2e {

struct E2eAccount {
    QString name;
    QString email;
    QString password;
};

// A new account with a unique e-mail address, so tests never meet each other's users on the shared server.
E2eAccount newAccount(const QString& name);

// A first start's terms accepted ("Akzeptieren"), ending on the overview of the login shell.
bool acceptTermsThroughScreens(E2eApp& app, const QString& stepPrefix = QString());
// From the overview: "Neues Konto erstellen", the sign-up form filled in, "Registrieren", signed in.
bool signUpFromOverview(E2eApp& app, const E2eAccount& account, const QString& stepPrefix = QString());

// From a first start to signed in, as a person would: accept the terms, "Neues Konto erstellen", fill in
// the sign-up form, "Registrieren". Saves a screenshot of each screen as <step prefix>-<screen>. Returns
// false (with the program's output in the log) when a screen does not appear.
bool signUpThroughScreens(E2eApp& app, const E2eAccount& account, const QString& stepPrefix = QString());

// From the overview of the login shell (terms already accepted) to signed in with an existing account.
bool signInThroughScreens(E2eApp& app, const E2eAccount& account, const QString& stepPrefix = QString());

// Turns on the account's consent to use its recordings for training, through the server's API as another
// device of the user would (the server takes training submissions only with it).
bool giveTrainingConsent(const QString& apiUrl, const E2eAccount& account);

} // namespace talvo::e2e
