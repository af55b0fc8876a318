#!/usr/bin/env python3
"""The test display's default browser for the single sign-on flow.

Opens the URL it is given in headless Chromium and, on the local server's sign-on page, fills in the
account from the JSON file given with --account ({"name", "email", "password", "action"}) and presses the
button a person would press. Chromium follows the redirect to the program's loopback callback on its own.
Chromium is driven through its DevTools protocol over a pipe (file descriptors 3 and 4), so no port is
opened. What happened goes to the --log file; the password never does.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time


class DevTools:
    def __init__(self, process, to_browser, from_browser):
        self.process = process
        self.to_browser = to_browser
        self.from_browser = from_browser
        self.next_id = 0
        self.buffer = b""

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from the browser")
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise EOFError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=20):
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = session
        os.write(self.to_browser, json.dumps(request).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression, session):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session=session)
        return result.get("result", {}).get("value")

    def wait_until(self, expression, session, timeout=30):
        deadline = time.monotonic() + timeout
        while not self.evaluate(expression, session):
            if time.monotonic() > deadline:
                raise TimeoutError("waited in vain for: " + expression)
            time.sleep(0.2)


FILL_AND_SUBMIT = """
(() => {
  const form = document.querySelector('form');
  if (!form) return 'no form';
  const set = (name, value) => { const input = form.querySelector(`[name="${name}"]`); if (input) input.value = value; };
  set('email', %(email)s);
  set('password', %(password)s);
  set('name', %(name)s);
  form.querySelector(`button[value="${%(action)s}"]`).click();
  return 'submitted';
})()
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--account", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("url")
    args = parser.parse_args()
    with open(args.account, encoding="utf-8") as file:
        account = json.load(file)

    log = open(args.log, "a", encoding="utf-8")

    def note(text):
        log.write(time.strftime("%H:%M:%S ") + text + "\n")
        log.flush()

    note("opening the sign-on page")
    profile = tempfile.mkdtemp(prefix="talvo-e2e-chromium-")
    to_browser_read, to_browser_write = os.pipe()
    from_browser_read, from_browser_write = os.pipe()

    def child_pipes():
        # Duplicates first, so neither end lands on the other's number before it is moved.
        commands, answers = os.dup(to_browser_read), os.dup(from_browser_write)
        os.dup2(commands, 3)
        os.dup2(answers, 4)

    process = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
         "--user-data-dir=" + profile, "--remote-debugging-pipe", "about:blank"],
        preexec_fn=child_pipes, close_fds=False,
        stdout=log, stderr=subprocess.DEVNULL)
    os.close(to_browser_read)
    os.close(from_browser_write)
    tools = DevTools(process, to_browser_write, from_browser_read)
    try:
        targets = tools.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        session = tools.call("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True})["sessionId"]
        tools.call("Page.navigate", {"url": args.url}, session=session)
        tools.wait_until("document.readyState === 'complete' && location.href !== 'about:blank'", session)
        page_address = tools.evaluate("location.origin + location.pathname", session)
        quoted = {key: json.dumps(account.get(key, "")) for key in ("email", "password", "name", "action")}
        note("sign-on page " + page_address + ": " + str(tools.evaluate(FILL_AND_SUBMIT % quoted, session)))
        # The provider answers with a redirect to the program's loopback listener, on another port.
        try:
            tools.wait_until("location.origin + location.pathname !== %s && document.readyState === 'complete'"
                             % json.dumps(page_address), session)
            note("landed on " + str(tools.evaluate("location.origin + location.pathname", session)))
        except RuntimeError as closed:  # the landing page may close its own window
            note("the page went away: " + str(closed))
        tools.call("Browser.close")
    except Exception as error:  # the test sees the outcome in the program; the log says why
        note("failed: " + repr(error))
        return 1
    finally:
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        subprocess.run(["rm", "-rf", profile], check=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
