// Sums up a page's structure for diagnostics; the most telling items come first, as only the
// first 120 characters are kept.
(function () {
  var token = /^[A-Za-z][A-Za-z0-9_.:-]{0,47}$/;
  function all(selector) {
    return Array.prototype.slice.call(document.querySelectorAll(selector));
  }
  function shown(e) {
    return e.offsetParent !== null || e.getClientRects().length > 0;
  }
  function collect(elements, limit, values) {
    var out = [];
    elements.filter(shown).forEach(function (e) {
      values(e).forEach(function (value) {
        if (out.length < limit && token.test(value) && out.indexOf(value) < 0)
          out.push(value);
      });
    });
    return out.join(',');
  }
  var forms = collect(all('form'), 6, function (e) {
    return Array.prototype.slice.call(e.classList);
  });
  var inputs = collect(all('input').filter(function (e) {
    return e.type !== 'hidden';
  }), 4, function (e) {
    return [e.type];
  });
  var buttons = all('button,a,[role=button],input[type=submit]').filter(shown).length;
  var headings = all('h1,h2,h3').filter(shown).length;
  var se = collect(all('[data-se]'), 10, function (e) {
    return [e.getAttribute('data-se')];
  });
  return 'form=' + forms + ';in=' + inputs + ';btn=' + buttons + ';h=' + headings + ';frames=' +
         document.querySelectorAll('iframe').length + ';ready=' + document.readyState + ';se=' + se;
})()
