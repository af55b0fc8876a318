<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de_DE">
<context>
    <name>AcceptTermsPage</name>
    <message>
        <source>Wenn Sie mit der Nutzung von Talvo unter den beschriebenen Bedingungen einverstanden sind, klicken Sie bitte auf „Akzeptieren“.</source>
        <translation>If you agree to use Talvo under the conditions described, please click “Accept”.</translation>
    </message>
</context>
<context>
    <name>AccountPage</name>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>E-Mail</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Aktuelle Session</source>
        <translation>Current session</translation>
    </message>
    <message>
        <source>Gültig bis</source>
        <translation>Valid until</translation>
    </message>
    <message>
        <source>Abmelden</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Account-Daten aktualisiert</source>
        <translation>Account data refreshed</translation>
    </message>
</context>
<context>
    <name>AccountTile</name>
    <message>
        <source>Benutzer wird geladen …</source>
        <translation>Loading user …</translation>
    </message>
</context>
<context>
    <name>AppTiles</name>
    <message>
        <source>Hell</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Dunkel</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Wie das System</source>
        <translation>Like the system</translation>
    </message>
    <message>
        <source>Erscheinungsbild</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Ansicht</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Kompakt</source>
        <translation>Compact</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>volle Oberfläche</source>
        <translation>full interface</translation>
    </message>
    <message>
        <source>reduzierte Ansicht, platzsparend</source>
        <translation>reduced view, saves space</translation>
    </message>
    <message>
        <source>Ansicht auswählen</source>
        <translation>Select view</translation>
    </message>
    <message>
        <source>Immer im Vordergrund</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>Talvo bleibt über anderen Fenstern sichtbar.</source>
        <translation>Talvo stays visible above other windows.</translation>
    </message>
    <message>
        <source>Der Hintergrund wird durchscheinend.</source>
        <translation>The background becomes translucent.</translation>
    </message>
    <message>
        <source>Durchscheinendes Fenster</source>
        <translation>Translucent window</translation>
    </message>
    <message>
        <source>Transkript Post-Processing</source>
        <translation>Transcript post-processing</translation>
    </message>
</context>
<context>
    <name>AudioBackend</name>
    <message>
        <source>Die Audiokomponente von Talvo fehlt oder ist beschädigt. Bitte installieren Sie Talvo neu.</source>
        <translation>Talvo's audio component is missing or damaged. Please reinstall Talvo.</translation>
    </message>
</context>
<context>
    <name>AudioPlayerWidget</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Abspielen</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>AuthenticatedDesktopHeader</name>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
</context>
<context>
    <name>ChangeHotkeysModal</name>
    <message>
        <source>Auf Hotkey lauschen...</source>
        <translation>Listening for a hotkey...</translation>
    </message>
    <message>
        <source>Tastenkürzel festlegen und Diktiergeräte testen</source>
        <translation>Set hotkeys and test dictation devices</translation>
    </message>
    <message>
        <source>Zurücksetzen</source>
        <translation>Reset to default</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Klicken, um das Tastenkürzel festzulegen</source>
        <translation>Click to set the hotkey</translation>
    </message>
    <message>
        <source>Drücken Sie eine Tastenkombination</source>
        <translation>Press a key combination</translation>
    </message>
</context>
<context>
    <name>ChangeServerConfigModal</name>
    <message>
        <source>Server-Instanz auswählen</source>
        <translation>Select server instance</translation>
    </message>
    <message>
        <source>Benutzerdefinierter Server</source>
        <translation>Custom server</translation>
    </message>
    <message>
        <source>API-URL eingeben</source>
        <translation>Enter API URL</translation>
    </message>
    <message>
        <source>Trotzdem verwenden</source>
        <translation>Use anyway</translation>
    </message>
    <message>
        <source>„%1“ ist keine gültige Adresse. Geben Sie die API-URL der Instanz mit http:// oder https:// ein, zum Beispiel https://talvo.example.org/api.</source>
        <translation>“%1” is not a valid address. Enter the instance&apos;s API URL with http:// or https://, for example https://talvo.example.org/api.</translation>
    </message>
    <message>
        <source>Server-Adresse</source>
        <translation>Server address</translation>
    </message>
</context>
<context>
    <name>DesktopHeader</name>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Minimieren</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Zur Startseite</source>
        <translation>To the home page</translation>
    </message>
</context>
<context>
    <name>DesktopPresence</name>
    <message>
        <source>Talvo läuft im Hintergrund weiter</source>
        <translation>Talvo keeps running in the background</translation>
    </message>
    <message>
        <source>Diktieren per Tastenkürzel und SpeechMike funktioniert weiter. Ein Klick auf das Talvo-Symbol im Infobereich öffnet das Fenster wieder, „Beenden“ in seinem Menü schließt Talvo.</source>
        <translation>Dictating with the hotkey and the SpeechMike keeps working. A click on the Talvo icon in the notification area opens the window again; “Quit” in its menu closes Talvo.</translation>
    </message>
</context>
<context>
    <name>DesktopTiles</name>
    <message>
        <source>Dieser Desktop hat keinen Infobereich: Schließen beendet Talvo.</source>
        <translation>This desktop has no notification area: closing quits Talvo.</translation>
    </message>
    <message>
        <source>Schließen blendet das Fenster aus; Tastenkürzel und SpeechMike diktieren weiter.</source>
        <translation>Closing hides the window; the hotkey and the SpeechMike keep dictating.</translation>
    </message>
    <message>
        <source>Beim Anmelden starten</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>Talvo startet mit der Sitzung, ohne Fenster, im Infobereich.</source>
        <translation>Talvo starts with the session, without a window, in the notification area.</translation>
    </message>
    <message>
        <source>Beim Schließen im Hintergrund weiterlaufen</source>
        <translation>Keep running in the background when closed</translation>
    </message>
    <message>
        <source>Aufnahmeanzeige</source>
        <translation>Recording indicator</translation>
    </message>
    <message>
        <source>Ein kleiner Streifen unten auf dem Bildschirm zeigt laufende Aufnahmen, solange das Fenster nicht im Vordergrund ist.</source>
        <translation>A small strip at the bottom of the screen shows running recordings while the window is not in front.</translation>
    </message>
</context>
<context>
    <name>DesktopTray</name>
    <message>
        <source>Diktat starten</source>
        <translation>Start dictation</translation>
    </message>
    <message>
        <source>Fenster anzeigen</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>Historie</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Diktat beenden</source>
        <translation>Stop dictation</translation>
    </message>
</context>
<context>
    <name>DictationBloc</name>
    <message>
        <source>Es ist kein anderes Mikrofon verfügbar.</source>
        <translation>No other microphone is available.</translation>
    </message>
    <message>
        <source>Stattdessen wird das Standardmikrofon verwendet: </source>
        <translation>The default microphone is used instead: </translation>
    </message>
    <message>
        <source>Gewähltes Mikrofon nicht verfügbar</source>
        <translation>Chosen microphone not available</translation>
    </message>
</context>
<context>
    <name>DictationRecordingController</name>
    <message>
        <source>Text in die Zwischenablage kopiert</source>
        <translation>Text copied to the clipboard</translation>
    </message>
    <message>
        <source>The take being stopped has no recording id</source>
        <translation>The take being stopped has no recording id</translation>
    </message>
    <message>
        <source>
Die Aufnahme konnte nicht aufbewahrt werden: </source>
        <translation>
The recording could not be kept: </translation>
    </message>
    <message>
        <source>Aufnahme aufbewahrt: </source>
        <translation>Recording kept: </translation>
    </message>
    <message>
        <source>Sie steht in der Historie und wird erneut gesendet.</source>
        <translation>It is in the history and will be sent again.</translation>
    </message>
    <message>
        <source>Der Text konnte nicht am Cursor eingefügt werden</source>
        <translation>The text could not be pasted at the cursor</translation>
    </message>
    <message>
        <source>Fehler beim Einfügen des Textes</source>
        <translation>Error pasting text</translation>
    </message>
    <message>
        <source>Der Fokus ist zu einem anderen Fenster gewechselt: Der Text liegt in der Zwischenablage</source>
        <translation>The focus moved to another window: the text is on the clipboard</translation>
    </message>
    <message>
        <source>Fehler beim Starten der Aufnahme</source>
        <translation>Error starting recording</translation>
    </message>
    <message>
        <source>Fehler während der Aufnahme</source>
        <translation>Error during recording</translation>
    </message>
    <message>
        <source>Das Fenster, in dem Sie diktiert haben, hat nicht mehr den Fokus.</source>
        <translation>The window you dictated into no longer has the focus.</translation>
    </message>
</context>
<context>
    <name>DictationTiles</name>
    <message>
        <source>Aktueller Cursor (mittels Zwischenablage)</source>
        <translation>Current cursor (via clipboard)</translation>
    </message>
    <message>
        <source>Zwischenablage</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>Keines</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Aktueller Cursor (Legacy)</source>
        <translation>Current cursor (legacy)</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation>German</translation>
    </message>
    <message>
        <source>Alle Sprachen</source>
        <translation>All languages</translation>
    </message>
    <message>
        <source>Automatisches Einfügen</source>
        <translation>Automatic pasting</translation>
    </message>
    <message>
        <source>Fügt den Text in die Zwischenablage ein.</source>
        <translation>Puts the text on the clipboard.</translation>
    </message>
    <message>
        <source>Kein automatisches Einfügen.</source>
        <translation>No automatic pasting.</translation>
    </message>
    <message>
        <source>Fügt den Text Buchstabe für Buchstabe an der aktuellen Cursorposition ein. (Legacy-Methode)</source>
        <translation>Types the text letter by letter at the current cursor position. (Legacy method)</translation>
    </message>
    <message>
        <source>Einfügemodus auswählen</source>
        <translation>Select paste mode</translation>
    </message>
    <message>
        <source>Sprachmodus</source>
        <translation>Language mode</translation>
    </message>
    <message>
        <source>Nur Deutsch ist aktiviert. Dadurch werden bessere Transkriptionsergebnisse erzielt.</source>
        <translation>Only German is enabled. This gives better transcription results.</translation>
    </message>
    <message>
        <source>Sprachmodus auswählen</source>
        <translation>Select language mode</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Mikrofon</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Fügt den Text an der aktuellen Cursorposition ein, indem er zuerst in die Zwischenablage kopiert wird. (Standard)</source>
        <translation>Pastes the text at the current cursor position by copying it to the clipboard first. (Default)</translation>
    </message>
    <message>
        <source>Alle Sprachen sind aktiviert. Dies kann zu schlechteren Transkriptionen, insbesondere bei kurzen Aufnahmen, führen.</source>
        <translation>All languages are enabled. This can lead to poorer transcriptions, especially of short recordings.</translation>
    </message>
    <message>
        <source>Ihr aktuell ausgewähltes Mikrofon</source>
        <translation>Your currently selected microphone</translation>
    </message>
</context>
<context>
    <name>FeedbackBloc</name>
    <message>
        <source>Fehler melden</source>
        <translation>Report a bug</translation>
    </message>
    <message>
        <source>Allgemeines Feedback</source>
        <translation>General feedback</translation>
    </message>
    <message>
        <source>Feature-Wunsch</source>
        <translation>Feature request</translation>
    </message>
    <message>
        <source>Feedback erfolgreich gesendet. Danke!</source>
        <translation>Feedback sent. Thank you!</translation>
    </message>
    <message>
        <source>Fehler beim Senden des Feedbacks.</source>
        <translation>Error sending the feedback.</translation>
    </message>
    <message>
        <source>Bitte versuchen Sie es erneut.</source>
        <translation>Please try again.</translation>
    </message>
</context>
<context>
    <name>FeedbackPage</name>
    <message>
        <source> Stern</source>
        <translation> star</translation>
    </message>
    <message>
        <source> Sterne</source>
        <translation> stars</translation>
    </message>
    <message>
        <source>Kategorie</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Bewertung</source>
        <translation>Rating</translation>
    </message>
    <message>
        <source>Beschreiben Sie Ihr Feedback hier...</source>
        <translation>Describe your feedback here...</translation>
    </message>
    <message>
        <source>Wird gesendet...</source>
        <translation>Sending...</translation>
    </message>
    <message>
        <source>Feedback senden</source>
        <translation>Send feedback</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Ihr Feedback ist uns wichtig!</source>
        <translation>Your feedback matters to us!</translation>
    </message>
    <message>
        <source>Helfen Sie uns dabei, Talvo zu verbessern</source>
        <translation>Help us improve Talvo</translation>
    </message>
    <message>
        <source>Wie bewerten Sie Ihre bisherige Erfahrung mit Talvo?</source>
        <translation>How do you rate your experience with Talvo so far?</translation>
    </message>
    <message>
        <source>Ihr Feedback</source>
        <translation>Your feedback</translation>
    </message>
    <message>
        <source>Teilen Sie uns Ihre Gedanken, Verbesserungsvorschläge oder Probleme mit.</source>
        <translation>Share your thoughts, suggestions or problems with us.</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordModal</name>
    <message>
        <source>Senden</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Fertig</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Erneut versuchen</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Passwort vergessen?</source>
        <translation>Forgot password?</translation>
    </message>
    <message>
        <source>Die Anfrage konnte nicht gesendet werden</source>
        <translation>The request could not be sent</translation>
    </message>
    <message>
        <source>E-Mail-Adresse</source>
        <translation>Email address</translation>
    </message>
</context>
<context>
    <name>GetTextModal</name>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>HistoryPage</name>
    <message>
        <source>Historie</source>
        <translation>History</translation>
    </message>
</context>
<context>
    <name>HistoryRowAccessible</name>
    <message>
        <source>%1, Länge %2</source>
        <translation>%1, length %2</translation>
    </message>
</context>
<context>
    <name>HistorySliverList</name>
    <message>
        <source>Aufnahmen</source>
        <translation>Recordings</translation>
    </message>
    <message>
        <source>Keine Aufnahmen gefunden.</source>
        <translation>No recordings found.</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Seit dem Start noch keine Aufnahmen. Alle Aufnahmen finden Sie in der Historie.</source>
        <translation>No recordings since the start. You find all recordings in the history.</translation>
    </message>
</context>
<context>
    <name>HotkeySettingsTile</name>
    <message>
        <source>Hotkey</source>
        <translation>Hotkey</translation>
    </message>
    <message>
        <source>Der Hotkey für die Diktierfunktion</source>
        <translation>The hotkey for dictation</translation>
    </message>
</context>
<context>
    <name>InfoPage</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>InformationTiles</name>
    <message>
        <source>Erweiterte Einstellungen</source>
        <translation>Advanced settings</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Nutzungsbedingungen</source>
        <translation>Terms of use</translation>
    </message>
    <message>
        <source>Datenschutzerklärung</source>
        <translation>Privacy policy</translation>
    </message>
    <message>
        <source>Impressum</source>
        <translation>Legal notice</translation>
    </message>
    <message>
        <source>Lizenzen</source>
        <translation>Licences</translation>
    </message>
    <message>
        <source>Talvo</source>
        <translation>Talvo</translation>
    </message>
    <message>
        <source>Über uns</source>
        <translation>About us</translation>
    </message>
    <message>
        <source>Nach Updates suchen</source>
        <translation>Check for updates</translation>
    </message>
</context>
<context>
    <name>LogicalKeys</name>
    <message>
        <source>Ctrl (Links)</source>
        <translation>Ctrl (Left)</translation>
    </message>
    <message>
        <source>Ctrl (Rechts)</source>
        <translation>Ctrl (Right)</translation>
    </message>
    <message>
        <source>Shift (Links)</source>
        <translation>Shift (Left)</translation>
    </message>
    <message>
        <source>Shift (Rechts)</source>
        <translation>Shift (Right)</translation>
    </message>
    <message>
        <source>Alt (Links)</source>
        <translation>Alt (Left)</translation>
    </message>
    <message>
        <source>Alt (Rechts)</source>
        <translation>Alt (Right)</translation>
    </message>
    <message>
        <source>Win (Links)</source>
        <translation>Win (Left)</translation>
    </message>
    <message>
        <source>Win (Rechts)</source>
        <translation>Win (Right)</translation>
    </message>
</context>
<context>
    <name>LoginError</name>
    <message>
        <source>Server nicht erreichbar. Bitte Adresse und Verbindung prüfen.</source>
        <translation>Server not reachable. Please check the address and the connection.</translation>
    </message>
    <message>
        <source>Der Server hat nicht rechtzeitig geantwortet. Bitte später erneut versuchen.</source>
        <translation>The server did not answer in time. Please try again later.</translation>
    </message>
    <message>
        <source>Keine sichere Verbindung zum Server möglich. Bitte die Adresse prüfen (https:// nur, wenn der Server es anbietet).</source>
        <translation>No secure connection to the server is possible. Please check the address (https:// only if the server offers it).</translation>
    </message>
    <message>
        <source>Der Server hat unerwartet geantwortet. Bitte die Adresse prüfen oder es später erneut versuchen.</source>
        <translation>The server answered unexpectedly. Please check the address or try again later.</translation>
    </message>
    <message>
        <source>
Adresse: </source>
        <translation>
Address: </translation>
    </message>
    <message>
        <source>Unbekannter Fehler: </source>
        <translation>Unknown error: </translation>
    </message>
    <message>
        <source> (Code: </source>
        <translation> (code: </translation>
    </message>
    <message>
        <source>Ihr Passwort ist zu kurz. Es muss mindestens 8 Zeichen lang sein.</source>
        <translation>Your password is too short. It must be at least 8 characters long.</translation>
    </message>
    <message>
        <source>E-Mail und Passwort dürfen nicht leer sein.</source>
        <translation>Email and password must not be empty.</translation>
    </message>
    <message>
        <source>Ihre E-Mail-Adresse oder Ihr Passwort ist ungültig.</source>
        <translation>Your email address or your password is invalid.</translation>
    </message>
    <message>
        <source>Bitte eine gültige E-Mail-Adresse eingeben, zum Beispiel name@beispiel.de.</source>
        <translation>Please enter a valid email address, for example name@example.com.</translation>
    </message>
    <message>
        <source>Ihr Passwort ist zu lang. Es darf höchstens 256 Zeichen lang sein.</source>
        <translation>Your password is too long. It may be at most 256 characters long.</translation>
    </message>
</context>
<context>
    <name>LoginErrorAlert</name>
    <message>
        <source>Ein Fehler ist aufgetreten</source>
        <translation>An error occurred</translation>
    </message>
</context>
<context>
    <name>LoginFormFields</name>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Passwort</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Geben Sie Ihre E-Mail-Adresse ein</source>
        <translation>Enter your email address</translation>
    </message>
    <message>
        <source>Geben Sie Ihr Passwort ein</source>
        <translation>Enter your password</translation>
    </message>
</context>
<context>
    <name>LoginOverviewContent</name>
    <message>
        <source>Wählen Sie Ihre Talvo-Instanz aus. Dies ist der Talvo-Server, mit dem sich Ihre App verbinden soll.</source>
        <translation>Choose your Talvo instance. This is the Talvo server your app should connect to.</translation>
    </message>
</context>
<context>
    <name>LoginOverviewPage</name>
    <message>
        <source>URL: </source>
        <translation>URL: </translation>
    </message>
    <message>
        <source>Akzeptieren</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Neues Konto erstellen</source>
        <translation>Create a new account</translation>
    </message>
    <message>
        <source>Mit %1 anmelden</source>
        <translation>Sign in with %1</translation>
    </message>
    <message>
        <source>Mit E-Mail anmelden</source>
        <translation>Sign in with email</translation>
    </message>
    <message>
        <source>Instanz: Benutzerdefiniert (%1)</source>
        <translation>Instance: custom (%1)</translation>
    </message>
    <message>
        <source>Instanz: %1</source>
        <translation>Instance: %1</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Diktiergeräte und globales Tastenkürzel nicht verfügbar</source>
        <translation>Dictation devices and global hotkey not available</translation>
    </message>
    <message>
        <source>Die Erweiterung für Diktiergeräte und das globale Tastenkürzel konnte nicht geladen werden. Diktieren Sie mit der Aufnahme-Schaltfläche im Fenster.</source>
        <translation>The extension for dictation devices and the global hotkey could not be loaded. Dictate with the record button in the window.</translation>
    </message>
</context>
<context>
    <name>PageContainer</name>
    <message>
        <source>Zurück</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>PasswordField</name>
    <message>
        <source>Passwort anzeigen</source>
        <translation>Show password</translation>
    </message>
</context>
<context>
    <name>PendingReason</name>
    <message>
        <source>Zeitüberschreitung</source>
        <translation>Timed out</translation>
    </message>
    <message>
        <source>Server nicht erreichbar</source>
        <translation>Server not reachable</translation>
    </message>
    <message>
        <source>Anmeldung abgelaufen</source>
        <translation>Sign-in expired</translation>
    </message>
    <message>
        <source>Serverfehler %1</source>
        <translation>Server error %1</translation>
    </message>
</context>
<context>
    <name>PendingTakesBloc</name>
    <message>
        <source>Text in die Zwischenablage kopiert</source>
        <translation>Text copied to the clipboard</translation>
    </message>
    <message>
        <source>Die Aufnahme ist jetzt in der Historie.</source>
        <translation>The recording is now in the history.</translation>
    </message>
    <message>
        <source>Erneut senden fehlgeschlagen</source>
        <translation>Sending again failed</translation>
    </message>
    <message>
        <source>Ausstehende Aufnahmen gesendet</source>
        <translation>Pending recordings sent</translation>
    </message>
    <message>
        <source>1 Aufnahme ist jetzt in der Historie.</source>
        <translation>1 recording is now in the history.</translation>
    </message>
    <message>
        <source>%1 Aufnahmen sind jetzt in der Historie.</source>
        <translation>%1 recordings are now in the history.</translation>
    </message>
</context>
<context>
    <name>PendingTakesStrip</name>
    <message>
        <source>Abspielen</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Anhalten</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Wiedergabe nicht möglich</source>
        <translation>Playback not possible</translation>
    </message>
    <message>
        <source>Erneut senden</source>
        <translation>Send again</translation>
    </message>
    <message>
        <source>Verwerfen</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Die Audiodatei fehlt oder ist nicht lesbar.</source>
        <translation>The audio file is missing or unreadable.</translation>
    </message>
    <message>
        <source>nicht transkribiert</source>
        <translation>not transcribed</translation>
    </message>
    <message>
        <source>Sind Sie sicher, dass Sie die nicht transkribierte Aufnahme vom %1 verwerfen möchten? Die Audiodatei wird gelöscht.</source>
        <translation>Are you sure you want to discard the untranscribed recording of %1? The audio file will be deleted.</translation>
    </message>
</context>
<context>
    <name>ProgramPages</name>
    <message>
        <source>Nutzungsbedingungen</source>
        <translation>Terms of use</translation>
    </message>
    <message>
        <source>Datenschutzerklärung</source>
        <translation>Privacy policy</translation>
    </message>
</context>
<context>
    <name>RecordButton</name>
    <message>
        <source>Aufnahme stoppen</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Aufnahme starten</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>Aufnahme läuft</source>
        <translation>Recording</translation>
    </message>
</context>
<context>
    <name>RecordStatus</name>
    <message>
        <source>Aufnahme läuft...</source>
        <translation>Recording...</translation>
    </message>
    <message>
        <source>Konvertieren...</source>
        <translation>Converting...</translation>
    </message>
    <message>
        <source>Aufnahme beendet</source>
        <translation>Recording finished</translation>
    </message>
    <message>
        <source>Fehler bei der Aufnahme</source>
        <translation>Recording error</translation>
    </message>
    <message>
        <source>Klicken Sie auf die Aufnahme-Schaltfläche oder halten Sie %1 gedrückt, um die Transkription zu starten</source>
        <translation>Click the record button or hold %1 to start transcribing</translation>
    </message>
    <message>
        <source>Ein unbekannter Fehler ist aufgetreten. Bitte versuchen Sie es erneut.</source>
        <translation>An unknown error occurred. Please try again.</translation>
    </message>
    <message>
        <source>Die Aufnahme war zu kurz. Bitte versuchen Sie es erneut und sprechen Sie etwas länger.</source>
        <translation>The recording was too short. Please try again and speak a little longer.</translation>
    </message>
</context>
<context>
    <name>RecordingActions</name>
    <message>
        <source>Aufzeichnung in die Zwischenablage kopiert</source>
        <translation>Recording copied to the clipboard</translation>
    </message>
    <message>
        <source>(kein Text erkannt)</source>
        <translation>(no text recognised)</translation>
    </message>
    <message>
        <source>Sind Sie sicher, dass Sie diese Aufzeichnung mit dem Transkript: &quot;%1&quot; vom %2 löschen möchten?</source>
        <translation>Are you sure you want to delete this recording with the transcript &quot;%1&quot; of %2?</translation>
    </message>
</context>
<context>
    <name>RecordingContainer</name>
    <message>
        <source>Historie</source>
        <translation>History</translation>
    </message>
</context>
<context>
    <name>RecordingDetailsController</name>
    <message>
        <source>Could not save the recording to </source>
        <translation>Could not save the recording to </translation>
    </message>
    <message>
        <source>Aufnahme nicht gefunden</source>
        <translation>Recording not found</translation>
    </message>
</context>
<context>
    <name>RecordingDetailsPage</name>
    <message>
        <source>Fürs Training freigeben</source>
        <translation>Share for training</translation>
    </message>
    <message>
        <source>Herunterladen</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Aufzeichnung</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Transkript</source>
        <translation>Transcript</translation>
    </message>
    <message>
        <source>Erstellt am %1, Dauer: %2</source>
        <translation>Created %1, duration: %2</translation>
    </message>
</context>
<context>
    <name>RecordingIndicator</name>
    <message>
        <source>Talvo – Aufnahme</source>
        <translation>Talvo – Recording</translation>
    </message>
    <message>
        <source>Wird transkribiert …</source>
        <translation>Transcribing …</translation>
    </message>
    <message>
        <source>Aufnahme läuft</source>
        <translation>Recording</translation>
    </message>
</context>
<context>
    <name>RecordingTile</name>
    <message>
        <source>Training</source>
        <translation>Training</translation>
    </message>
    <message>
        <source>Zum Training eingereicht</source>
        <translation>Submitted for training</translation>
    </message>
    <message>
        <source>Nicht freigegeben</source>
        <translation>Not shared</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>ServerProbe</name>
    <message>
        <source>Unter „%1“ hat kein Server rechtzeitig geantwortet.</source>
        <translation>No server at “%1” answered in time.</translation>
    </message>
    <message>
        <source>Mit „%1“ ist keine sichere Verbindung möglich.</source>
        <translation>No secure connection to “%1” is possible.</translation>
    </message>
    <message>
        <source>Unter „%1“ antwortet kein Server.</source>
        <translation>No server answers at “%1”.</translation>
    </message>
    <message>
        <source> Bitte Adresse und Verbindung prüfen. Sie können die Adresse trotzdem verwenden, zum Beispiel wenn der Server gerade nicht läuft.</source>
        <translation> Please check the address and the connection. You can use the address anyway, for example when the server is not running right now.</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>App</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>Diktieren</source>
        <translation>Dictation</translation>
    </message>
    <message>
        <source>Weiteres</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Datenschutz</source>
        <translation>Privacy</translation>
    </message>
</context>
<context>
    <name>SignInEmailPage</name>
    <message>
        <source>Anmelden</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Passwort ausblenden</source>
        <translation>Hide password</translation>
    </message>
    <message>
        <source>Passwort vergessen?</source>
        <translation>Forgot password?</translation>
    </message>
</context>
<context>
    <name>SignInFailedApp</name>
    <message>
        <source>Anmeldung konnte nicht abgeschlossen werden</source>
        <translation>Sign-in could not be completed</translation>
    </message>
    <message>
        <source>Zurück zur Anmeldung</source>
        <translation>Back to sign-in</translation>
    </message>
</context>
<context>
    <name>SignUpEmailPage</name>
    <message>
        <source>Neues Konto erstellen</source>
        <translation>Create a new account</translation>
    </message>
    <message>
        <source>Passwort verbergen</source>
        <translation>Hide password</translation>
    </message>
    <message>
        <source>Nutzungsbedingungen</source>
        <translation>Terms of use</translation>
    </message>
    <message>
        <source> und unserer </source>
        <translation> and our </translation>
    </message>
    <message>
        <source>Datenschutzerklärung</source>
        <translation>Privacy policy</translation>
    </message>
    <message>
        <source> zu.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Registrieren</source>
        <translation>Sign up</translation>
    </message>
    <message>
        <source>Geben Sie Ihren Namen ein</source>
        <translation>Enter your name</translation>
    </message>
    <message>
        <source>Ihr Name</source>
        <translation>Your name</translation>
    </message>
    <message>
        <source>Mit der Registrierung stimmen Sie unseren </source>
        <translation>By signing up you agree to our </translation>
    </message>
</context>
<context>
    <name>SubmitForTrainingModal</name>
    <message>
        <source>Aufzeichnung nicht gefunden.</source>
        <translation>Recording not found.</translation>
    </message>
    <message>
        <source>Aufzeichnungsdatei nicht gefunden.</source>
        <translation>Recording file not found.</translation>
    </message>
</context>
<context>
    <name>SupportedDevicesTile</name>
    <message>
        <source>Diktiergerät</source>
        <translation>Dictation device</translation>
    </message>
    <message>
        <source>Bereit zum Diktieren</source>
        <translation>Ready to dictate</translation>
    </message>
    <message>
        <source>Kein unterstütztes Diktiergerät erkannt</source>
        <translation>No supported dictation device found</translation>
    </message>
    <message>
        <source>Mikrofon</source>
        <translation>Microphone</translation>
    </message>
</context>
<context>
    <name>ToastRunner</name>
    <message>
        <source>Einstellungen erfolgreich aktualisiert</source>
        <translation>Settings updated</translation>
    </message>
    <message>
        <source>Fehler beim Aktualisieren der Einstellungen</source>
        <translation>Error updating the settings</translation>
    </message>
</context>
<context>
    <name>TrainingSection</name>
    <message>
        <source>Absenden</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>Die Aufnahme wurde erfolgreich fürs Training eingereicht.</source>
        <translation>The recording was submitted for training.</translation>
    </message>
    <message>
        <source>Fehler beim Einreichen der Aufnahme.</source>
        <translation>Error submitting the recording.</translation>
    </message>
    <message>
        <source>Erneut versuchen</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Zum Training freigegeben</source>
        <translation>Shared for training</translation>
    </message>
    <message>
        <source>Nicht freigegeben</source>
        <translation>Not shared</translation>
    </message>
</context>
<context>
    <name>TrayState</name>
    <message>
        <source>Talvo – bereit</source>
        <translation>Talvo – ready</translation>
    </message>
    <message>
        <source>Talvo – Aufnahme läuft</source>
        <translation>Talvo – recording</translation>
    </message>
    <message>
        <source>Talvo – wird transkribiert</source>
        <translation>Talvo – transcribing</translation>
    </message>
    <message>
        <source>Talvo – letzte Aufnahme fehlgeschlagen</source>
        <translation>Talvo – last recording failed</translation>
    </message>
</context>
<context>
    <name>UiLanguageTile</name>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Wie die Sprache des Systems</source>
        <translation>Like the system&apos;s language</translation>
    </message>
    <message>
        <source>Sprache auswählen</source>
        <translation>Select language</translation>
    </message>
</context>
<context>
    <name>UnencryptedConnectionWarning</name>
    <message>
        <source>Unverschlüsselte Verbindung</source>
        <translation>Unencrypted connection</translation>
    </message>
    <message>
        <source>Diese Instanz (%1) wird über http ohne Verschlüsselung angesprochen. Ihr Passwort, Ihr Anmelde-Token und Ihre Diktate würden unverschlüsselt über das Netzwerk übertragen und könnten unterwegs mitgelesen werden. Melden Sie sich nur an, wenn Sie dem Netzwerk vertrauen, oder verwenden Sie eine https-Adresse.</source>
        <translation>This instance (%1) is reached over http without encryption. Your password, your sign-in token and your dictations would travel over the network unencrypted and could be read on the way. Only sign in if you trust the network, or use an https address.</translation>
    </message>
</context>
<context>
    <name>UseRecordingsInTrainingTile</name>
    <message>
        <source>Der Server hat die Änderung abgelehnt (Status %1)</source>
        <translation>The server refused the change (status %1)</translation>
    </message>
    <message>
        <source>Automatische Nutzung für Qualitätsverbesserung</source>
        <translation>Automatic use for quality improvement</translation>
    </message>
    <message>
        <source>Anonyme Sprachaufnahmen werden zur Optimierung verwendet. Kann jederzeit deaktiviert werden.</source>
        <translation>Anonymous voice recordings are used for optimisation. Can be turned off at any time.</translation>
    </message>
</context>
<context>
    <name>WelcomeTalvo</name>
    <message>
        <source>Willkommen bei Talvo</source>
        <translation>Welcome to Talvo</translation>
    </message>
    <message>
        <source>Viel Spaß mit Talvo!</source>
        <translation>Enjoy Talvo!</translation>
    </message>
    <message>
        <source>Schön, dass Sie Talvo nutzen. Talvo ist eine KI-gestützte Spracherkennungssoftware, die Ihre gesprochenen Diktate automatisch in Text umwandelt und Sie bei Ihrer Dokumentationsarbeit unterstützt.</source>
        <translation>Glad you are using Talvo. Talvo is AI-based speech recognition software that turns your spoken dictations into text automatically and supports you in your documentation work.</translation>
    </message>
    <message>
        <source>Um die Spracherkennung kontinuierlich zu verbessern, können anonyme Sprachaufnahmen automatisch zur Qualitätsoptimierung verwendet werden. Diese Funktion können Sie jederzeit in den Einstellungen unter Datenschutz deaktivieren indem Sie den Button bei „Automatische Nutzung für Qualitätsverbesserung“ ausschalten. Wenn dieser deaktiviert ist, werden keine Sprachdaten automatisch übermittelt.</source>
        <translation>To improve the speech recognition continuously, anonymous voice recordings can be used automatically for quality optimisation. You can turn this off at any time in the settings under Privacy by switching off “Automatic use for quality improvement”. When it is off, no voice data is sent automatically.</translation>
    </message>
    <message>
        <source>Darüber hinaus können Sie auch gezielt einzelne Diktate zur Verbesserung der Spracherkennung einreichen - ganz einfach, indem Sie mit der Maus über einen transkribierten Text in Talvo fahren und den Button „Training“ klicken. Dort haben Sie dann die Möglichkeit, den korrigierten Text für das Training einzureichen. Dies ist selbstverständlich freiwillig. Sie können Talvo auch ohne das Einreichen von korrigierten Texten ganz normal nutzen.</source>
        <translation>You can also submit single dictations to improve the speech recognition: move the mouse over a transcribed text in Talvo and click “Training”. There you can submit the corrected text for training. This is of course voluntary; you can use Talvo just as well without submitting corrected texts.</translation>
    </message>
</context>
</TS>
