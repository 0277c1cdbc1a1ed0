// Names the page a hidden sign-in shows and, where the way forward is certain, types the e-mail
// address or presses the one expected button. Called with the sign-in's settings as a JSON object:
// email, maker (domain), identityProvider (domain), accessTeam (domain), product (host).
(function (config) {
  var host = location.hostname.toLowerCase();
  var path = location.pathname;
  var w = window;

  function under(h, domain) {
    return !!domain && h.length > domain.length + 1 && h.slice(-(domain.length + 1)) === '.' + domain;
  }
  function within(h, domain) {
    return !!domain && (h === domain || under(h, domain));
  }
  function all(selector, root) {
    return Array.prototype.slice.call((root || document).querySelectorAll(selector));
  }
  function text(element) {
    return (element.innerText || '').trim();
  }
  function laidOut(element) {
    return element.offsetParent !== null;
  }
  function find(pattern) {
    var controls = all('button,a,[role=button]');
    for (var i = 0; i < controls.length; i++)
      if (laidOut(controls[i]) && pattern.test(text(controls[i])))
        return controls[i];
    return null;
  }
  function ready(control) {
    return !control.matches(':disabled,[aria-disabled=true]');
  }
  function pageText() {
    return document.body ? document.body.innerText || '' : '';
  }
  function visible(selector) {
    return all(selector).some(laidOut);
  }
  function alarm() {
    return all('[data-semantic=destructive]').some(function (e) {
      return laidOut(e) && text(e) !== '';
    });
  }

  if (under(host, config.accessTeam))
    return 'cf-access';

  if (within(host, config.maker)) {
    if (path.indexOf('/v1/corvane/authorize') === 0) {
      var page = pageText();
      if (/Choose a business for/i.test(page))
        return 'pelm-business-picker';
      if (/couldn['\u2019]t sign you in|don['\u2019]t have .{0,40} access|can['\u2019]t access/i.test(page))
        return 'pelm-authorize-error';
      return 'pelm';
    }
    if (path.indexOf('/sign-in') === 0) {
      if (alarm())
        return 'pelm-sign-in-error';
      var sso = find(/^Sign in with (?!Google|passkey|Apple)/i);
      if (sso) {
        if (!w.__sso && ready(sso)) {
          w.__sso = true;
          sso.click();
        }
        return 'pelm-sso';
      }
      var field = document.querySelector(
        'input[type=email],input[name=email],input[autocomplete=email],input[type=text]');
      if (field) {
        if (field.value === '') {
          // The prototype's own setter, so that page frameworks see the change.
          var setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
          setter.call(field, config.email);
          field.dispatchEvent(new Event('input', { bubbles: true }));
          return 'pelm-email';
        }
        var form = field.form && typeof field.form.requestSubmit === 'function' ? field.form : null;
        var next = form ? null : find(/^Continue$/);
        if ((form || (next && ready(next))) && !w.__continue) {
          w.__continue = true;
          if (form)
            form.requestSubmit();
          else
            next.click();
          return 'pelm-continue';
        }
      }
    }
    return 'pelm';
  }

  if (under(host, config.identityProvider)) {
    var fast = find(/Sign in with Okta FastPass/i);
    if (fast) {
      if (!w.__fast && ready(fast)) {
        w.__fast = true;
        fast.click();
      }
      return 'okta-fastpass';
    }
    var words = pageText();
    if (/Open Okta Verify/i.test(words))
      return 'okta-open-verify';
    if (document.querySelector('input[name=identifier],input[name=username],input[autocomplete=username]'))
      return 'okta-username';
    var poll = document.querySelector('form.device-challenge-poll');
    if (poll) {
      var failed = all('.infobox-error,.okta-verify-uv-callout-content,[role=alert]', poll).some(function (e) {
        return laidOut(e) && text(e) !== '';
      });
      return failed ? 'okta-fastpass-error' : 'okta-device-challenge';
    }
    if (/don['\u2019]t have permission|access denied|doesn['\u2019]t meet|does not meet|sign-?in (is )?blocked|unable to sign in/i.test(words))
      return 'okta-denied';
    if (visible('input[type=password]'))
      return 'okta-password';
    if (/security key|biometric authenticator|passkey/i.test(words))
      return 'okta-webauthn';
    if (/push notification/i.test(words))
      return 'okta-push';
    if (visible('input[name="credentials.passcode"],input[autocomplete=one-time-code]') ||
        /enter (a |the )?code/i.test(words))
      return 'okta-code';
    if (/select from the following|choose a security method|verify it['\u2019]s you with a security method/i.test(words))
      return 'okta-select-authenticator';
    return 'okta-verifying';
  }

  // The consent page is pressed only on the product's own host.
  if (host === config.product && path.indexOf('/cli/login') === 0) {
    if (/company that has Corvane access/i.test(pageText()))
      return 'corvane-consent-error';
    if (alarm())
      return 'corvane-error';
    var allow = find(/^Allow .*access$/i);
    if (allow && !ready(allow))
      allow = null;
    if (!allow || w.__allowAt !== location.search) {
      w.__allowSeen = 0;
      w.__allowAt = location.search;
    }
    if (allow && !w.__allow) {
      // The page rewrites its address and reloads while it settles; a click before the button
      // has held still for 300 ms at one address can be lost.
      if (!w.__allowSeen) {
        w.__allowSeen = Date.now();
        return 'corvane';
      }
      if (Date.now() - w.__allowSeen < 300)
        return 'corvane';
      w.__allow = true;
      allow.click();
      return 'corvane-allow';
    }
    return 'corvane';
  }

  return 'other';
})
